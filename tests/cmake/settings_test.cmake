# A configure refuses settings that would turn into a harmful address or break the generated
# header, naming the setting: each case runs cmake/CheckSettings.cmake as a script on one value.
# Run with -DCHECK=<path of CheckSettings.cmake>.
cmake_policy(SET CMP0007 NEW)
set(cases
  # setting | value | expected: "ok" or a piece of the error
  "LOOPPADS_FACEBOOK_PAGE|https://www.facebook.com/example|ok"
  "LOOPPADS_STORE_WEBSITE|https://play.example.com:8443|ok"
  "LOOPPADS_TWITTER_SHARE|https://twitter.com/intent/tweet?via=maker|ok"
  "LOOPPADS_FACEBOOK_PAGE|javascript:alert(document.cookie)|LOOPPADS_FACEBOOK_PAGE must be an https:// address"
  "LOOPPADS_STORE_WEBSITE|file:///etc/passwd|LOOPPADS_STORE_WEBSITE must be an https:// address"
  "LOOPPADS_GOOGLE_SHARE|http://plus.google.com/share|LOOPPADS_GOOGLE_SHARE must be an https:// address"
  "LOOPPADS_FACEBOOK_SHARE| https://www.facebook.com/sharer.php|LOOPPADS_FACEBOOK_SHARE must be an https:// address"
  "LOOPPADS_FACEBOOK_SHARE|https://evil.example@www.facebook.com/|LOOPPADS_FACEBOOK_SHARE must be an https:// address"
  "LOOPPADS_STORE_WEBSITE|HTTPS://play.google.com|LOOPPADS_STORE_WEBSITE must be an https:// address"
  "LOOPPADS_FACEBOOK_PAGE|https://www.facebook.com/a b|LOOPPADS_FACEBOOK_PAGE must be an https:// address"
  "LOOPPADS_JAM_PAGE|https://toy.example.com/play/|ok"
  "LOOPPADS_JAM_PAGE|http://toy.example.com/|LOOPPADS_JAM_PAGE must be an https:// address"
  "LOOPPADS_PLAY_APP_ID|com.maker.toy_2|ok"
  "LOOPPADS_PLAY_APP_ID|com.maker.toy&referrer=x|LOOPPADS_PLAY_APP_ID must be a store identifier"
  "LOOPPADS_PROMO2_APP_ID|../../etc|LOOPPADS_PROMO2_APP_ID must be a store identifier"
  "LOOPPADS_PROMO_APP_ID||LOOPPADS_PROMO_APP_ID must be a store identifier"
  "LOOPPADS_PUBLISHER|Maker & Sons|ok"
  "LOOPPADS_PUBLISHER|Maker \"Quoted\"|LOOPPADS_PUBLISHER must be a non-empty value without quotes"
)
set(failures 0)
foreach(entry ${cases})
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 setting)
  list(GET fields 1 value)
  list(GET fields 2 expected)
  execute_process(COMMAND ${CMAKE_COMMAND} "-D${setting}=${value}" -P ${CHECK}
    RESULT_VARIABLE code ERROR_VARIABLE said OUTPUT_QUIET)
  if(expected STREQUAL "ok")
    if(NOT code EQUAL 0)
      message(SEND_ERROR "${setting}='${value}' was refused: ${said}")
    endif()
  else()
    string(FIND "${said}" "${expected}" at)
    if(code EQUAL 0 OR at EQUAL -1)
      message(SEND_ERROR "${setting}='${value}': expected a failure saying '${expected}', got exit ${code}: ${said}")
    endif()
  endif()
endforeach()
