"""Prints the addresses the toy opens, one a line, from the build's settings in the
environment: python3 expected_addresses.py NAME... (rate, facebookPage, moreApps, promo2,
facebookShare, twitterShare, googleShare, promo2Web)."""
import os
import sys
from urllib.parse import quote, quote_plus

s = os.environ
web_page = f"{s['LOOPPADS_STORE_WEBSITE']}/store/apps/details?id={quote(s['LOOPPADS_PLAY_APP_ID'], safe='')}"
addresses = {
    "rate": f"market://details?id={quote(s['LOOPPADS_PLAY_APP_ID'], safe='')}&reviewId=0",
    "facebookPage": s["LOOPPADS_FACEBOOK_PAGE"],
    "moreApps": f"market://search?q=pub:{quote(s['LOOPPADS_PUBLISHER'], safe='')}",
    "promo2": f"market://details?id={quote(s['LOOPPADS_PROMO2_APP_ID'], safe='')}",
    "promo2Web": f"{s['LOOPPADS_STORE_WEBSITE']}/store/apps/details?id="
                 f"{quote(s['LOOPPADS_PROMO2_APP_ID'], safe='')}",
    "facebookShare": f"{s['LOOPPADS_FACEBOOK_SHARE']}?u={quote_plus(web_page, safe='')}"
                     f"&t={quote_plus('New Zumblox 2 for android!', safe='')}",
    "twitterShare": f"{s['LOOPPADS_TWITTER_SHARE']}?url={quote(web_page, safe='')}"
                    f"&text={quote('New Zumblox 2 in the play store - Mix House beats - Get it now!', safe='')}"
                    f"&hashtags={quote('Selmidor,House', safe='')}",
    "googleShare": f"{s['LOOPPADS_GOOGLE_SHARE']}?url={quote(web_page, safe='')}",
}
for name in sys.argv[1:]:
    print(addresses[name])
