# Checks the build-time settings before they become C++ string literals and addresses. A value
# that fails stops the configure with a message naming the setting and what it must be.
#
# Included by BuildSettings.cmake; also runs as a script on the settings given with -D (the
# others are left alone), e.g. `cmake -DLOOPPADS_FACEBOOK_PAGE=... -P cmake/CheckSettings.cmake`.

# Web addresses: the page opens them in its own window (window.open(address, '_self')) and the
# desktop hands them to the system's opener, so only https:// addresses of a plain host name
# qualify: no other scheme (javascript: would run in the page, file: would open locally), no
# user name before the host.
set(looppads_address_settings LOOPPADS_FACEBOOK_PAGE LOOPPADS_STORE_WEBSITE
  LOOPPADS_FACEBOOK_SHARE LOOPPADS_TWITTER_SHARE LOOPPADS_GOOGLE_SHARE LOOPPADS_JAM_PAGE)
# Store identifiers: they go into store addresses as they are.
set(looppads_store_id_settings LOOPPADS_PLAY_APP_ID LOOPPADS_PROMO_APP_ID LOOPPADS_PROMO2_APP_ID)
# Everything else is percent-encoded where it goes into an address.
set(looppads_text_settings LOOPPADS_PUBLISHER LOOPPADS_AD_UNIT_DEFAULT
  LOOPPADS_AD_UNIT_INTERSTITIAL LOOPPADS_AD_UNIT_BANNER)

function(looppads_check_setting setting)
  set(value "${${setting}}")
  list(FIND looppads_address_settings ${setting} is_address)
  list(FIND looppads_store_id_settings ${setting} is_store_id)
  if(NOT is_address EQUAL -1)
    if(NOT value MATCHES "^https://[A-Za-z0-9.-]+(:[0-9]+)?(/[A-Za-z0-9._~/%:@!$&()*+,;=?#-]*)?$")
      message(FATAL_ERROR "${setting} must be an https:// address (https://host/path, without quotes, spaces or a user name), not '${value}'")
    endif()
  elseif(NOT is_store_id EQUAL -1)
    if(NOT value MATCHES "^[A-Za-z0-9._]+$")
      message(FATAL_ERROR "${setting} must be a store identifier of letters, digits, '.' and '_' only, not '${value}'")
    endif()
  elseif(value MATCHES "[\"\\\\\n\r\t]" OR value STREQUAL "")
    message(FATAL_ERROR "${setting} must be a non-empty value without quotes, backslashes or control characters")
  endif()
endfunction()

# Checks every setting that is defined (all of them in a configure).
function(looppads_check_settings)
  foreach(setting ${looppads_address_settings} ${looppads_store_id_settings} ${looppads_text_settings})
    if(DEFINED ${setting})
      looppads_check_setting(${setting})
    endif()
  endforeach()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  looppads_check_settings()
endif()
