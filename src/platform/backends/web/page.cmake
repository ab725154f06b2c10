# The page: the program compiled to WebAssembly with the web platform, and the files the
# browser loads beside it, all in build/<preset>/site, ready to serve.

looppads_library(platform_web platform/backends/web platform_steps platform_ads platform_links platform_midi)

set(LOOPPADS_SOUNDS "" CACHE PATH "Folder of the sound pack (b1.flac to b31.flac, stomp.flac, bd.flac)")
set(site ${CMAKE_BINARY_DIR}/site)

add_executable(looppads main_web.cpp)
target_link_libraries(looppads PRIVATE app platform_web build_settings)
set_target_properties(looppads PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${site})
set(web_exports _main _looppads_typed _looppads_sound_decoded _looppads_start
    _looppads_readings_inbox _looppads_take_readings _looppads_test_element _looppads_test_pad
    _looppads_test_finger _looppads_test_jam _looppads_page_address
    _looppads_midi_inbox _looppads_midi_in _looppads_midi_connected)
string(REPLACE ";" "," web_exports "${web_exports}")
target_link_options(looppads PRIVATE
  # The program and its pictures; the sounds live in the audio worklet's memory.
  -sINITIAL_MEMORY=33554432
  -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web
  -sEXPORTED_FUNCTIONS=${web_exports}
  -sEXPORTED_RUNTIME_METHODS=ccall
  -O2
  # SHELL: each file keeps its own --embed-file, which CMake would otherwise fold into one.
  "SHELL:--embed-file ${PROJECT_SOURCE_DIR}/assets/layout.json@/assets/layout.json"
  "SHELL:--embed-file ${PROJECT_SOURCE_DIR}/assets/layout-phone.json@/assets/layout-phone.json"
  "SHELL:--embed-file ${PROJECT_SOURCE_DIR}/assets/midi.json@/assets/midi.json")
set_property(TARGET looppads APPEND PROPERTY LINK_DEPENDS
  ${PROJECT_SOURCE_DIR}/assets/layout.json ${PROJECT_SOURCE_DIR}/assets/layout-phone.json
  ${PROJECT_SOURCE_DIR}/assets/midi.json)

# The audio worklet's module: the mixer's audio side alone, standalone (it imports nothing and
# has memory of its own, 64 MiB from the start, room for the whole pack, so that no sound
# arriving while it plays grows it), with wasm SIMD, which every browser that has an audio
# worklet runs.
add_executable(mixer_worklet platform/backends/web/worklet/MixerWorklet.cpp platform/shared/audio/MixEngine.cpp
  platform/shared/audio/Voice.cpp platform/shared/audio/BusLeveller.cpp platform/shared/audio/Limiter.cpp
  platform/shared/audio/MixWire.cpp platform/shared/audio/SoundLibrary.cpp)
target_include_directories(mixer_worklet PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_options(mixer_worklet PRIVATE -O3 -msimd128 -fno-exceptions)
set_target_properties(mixer_worklet PROPERTIES SUFFIX .wasm RUNTIME_OUTPUT_DIRECTORY ${site})
target_link_options(mixer_worklet PRIVATE -O3 -msimd128 -fno-exceptions --no-entry -sSTANDALONE_WASM
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sMAXIMUM_MEMORY=268435456
  -sEXPORTED_FUNCTIONS=_looppads_open,_looppads_sound,_looppads_sound_arrived,_looppads_inbox,_looppads_take_state,_looppads_render,_looppads_readings,_looppads_readings_bytes,_looppads_readings_capacity)

set(page_dir ${CMAKE_CURRENT_SOURCE_DIR}/platform/backends/web/page)
set(tools_dir ${PROJECT_SOURCE_DIR}/tools)
set(font_dir /usr/share/fonts/truetype/dejavu)
# Debian's own Python, which has Debian's fonttools; Node with Debian's terser (and emscripten's
# acorn) in /usr/share/nodejs.
find_program(LOOPPADS_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
find_program(LOOPPADS_OPUSENC opusenc REQUIRED)
find_program(LOOPPADS_SOX sox REQUIRED)
set(node_env ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs node)
set(page_outputs)

# Copied as they are; the scripts minified (the program's own looppads.js is minified by its
# link).
foreach(file index.html looppads.css manifest.webmanifest)
  add_custom_command(OUTPUT ${site}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy ${page_dir}/${file} ${site}/${file}
    DEPENDS ${page_dir}/${file})
  list(APPEND page_outputs ${site}/${file})
endforeach()
foreach(file looppads-page.js mixer-worklet.js)
  add_custom_command(OUTPUT ${site}/${file}
    COMMAND ${node_env} ${tools_dir}/minify_js.cjs ${page_dir}/${file} ${site}/${file}
    DEPENDS ${page_dir}/${file} ${tools_dir}/minify_js.cjs)
  list(APPEND page_outputs ${site}/${file})
endforeach()

# The fonts cut down to what the toy can show, as WOFF2.
foreach(font DejaVuSans DejaVuSans-Bold)
  add_custom_command(OUTPUT ${site}/fonts/${font}.woff2
    COMMAND ${CMAKE_COMMAND} -E make_directory ${site}/fonts
    COMMAND ${LOOPPADS_SYSTEM_PYTHON} ${tools_dir}/subset_font.py ${PROJECT_SOURCE_DIR}/assets/layout.json ${PROJECT_SOURCE_DIR}/assets/layout-phone.json ${font_dir}/${font}.ttf ${site}/fonts/${font}.woff2
    DEPENDS ${tools_dir}/subset_font.py ${PROJECT_SOURCE_DIR}/assets/layout.json ${PROJECT_SOURCE_DIR}/assets/layout-phone.json ${font_dir}/${font}.ttf)
  list(APPEND page_outputs ${site}/fonts/${font}.woff2)
endforeach()

foreach(size 192 512)
  add_custom_command(OUTPUT ${site}/icons/icon-${size}.png ${site}/icons/maskable-${size}.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${site}/icons
    COMMAND python3 ${tools_dir}/make_icon.py ${PROJECT_SOURCE_DIR}/assets/layout.json ${size} ${site}/icons/icon-${size}.png
    COMMAND python3 ${tools_dir}/make_icon.py ${PROJECT_SOURCE_DIR}/assets/layout.json ${size} ${site}/icons/maskable-${size}.png --maskable
    DEPENDS ${tools_dir}/make_icon.py ${PROJECT_SOURCE_DIR}/assets/layout.json)
  list(APPEND page_outputs ${site}/icons/icon-${size}.png ${site}/icons/maskable-${size}.png)
endforeach()

# The manifest's screenshots, for the browser's install sheet (never cached for offline use).
add_custom_command(OUTPUT ${site}/screenshots/wide.png ${site}/screenshots/phone.png
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/docs/screenshot.png ${site}/screenshots/wide.png
  COMMAND ${CMAKE_COMMAND} -E copy ${page_dir}/screenshots/phone.png ${site}/screenshots/phone.png
  DEPENDS ${PROJECT_SOURCE_DIR}/docs/screenshot.png ${page_dir}/screenshots/phone.png)
list(APPEND page_outputs ${site}/screenshots/wide.png ${site}/screenshots/phone.png)

# The page's sounds, in two encodings; a browser fetches one (looppads-page.js). Ogg Opus at
# 160 kbit/s, about a fifth of the 24-bit FLAC pack, for every browser that plays it; 16-bit
# FLAC (dithered, with a fixed seed so that every build makes the same bytes), about three
# times the Opus, for those that do not (Safari before iOS 18.4 and macOS 15.4). Both decode to
# each loop's exact length, without a step at its seam beyond the original's, in every engine
# (measured by bench/web/decode_check.py).
set(sound_names stomp bd)
foreach(pad RANGE 1 31)
  list(APPEND sound_names b${pad})
endforeach()
set(sound_outputs)
foreach(name ${sound_names})
  add_custom_command(OUTPUT ${site}/sounds/${name}.opus
    COMMAND ${CMAKE_COMMAND} -E make_directory ${site}/sounds
    COMMAND ${LOOPPADS_OPUSENC} --quiet --bitrate 160 --comp 10 ${LOOPPADS_SOUNDS}/${name}.flac ${site}/sounds/${name}.opus
    DEPENDS ${LOOPPADS_SOUNDS}/${name}.flac)
  add_custom_command(OUTPUT ${site}/sounds/${name}.flac
    COMMAND ${CMAKE_COMMAND} -E make_directory ${site}/sounds
    COMMAND ${LOOPPADS_SOX} -R ${LOOPPADS_SOUNDS}/${name}.flac -b 16 -C 8 ${site}/sounds/${name}.flac
    DEPENDS ${LOOPPADS_SOUNDS}/${name}.flac)
  list(APPEND sound_outputs ${site}/sounds/${name}.opus ${site}/sounds/${name}.flac)
endforeach()

# Last, the version: site.json and the service worker, named by a hash of every file above.
add_custom_command(OUTPUT ${site}/site.json ${site}/sw.js
  COMMAND ${CMAKE_COMMAND} -E remove -f ${site}/sw.js
  COMMAND python3 ${tools_dir}/site_version.py ${site} ${page_dir}/sw.js
  COMMAND ${node_env} ${tools_dir}/minify_js.cjs ${site}/sw.js ${site}/sw.js
  DEPENDS ${page_outputs} ${sound_outputs} looppads mixer_worklet ${page_dir}/sw.js ${tools_dir}/site_version.py
    ${tools_dir}/minify_js.cjs)
add_custom_target(page ALL DEPENDS ${page_outputs} ${sound_outputs} ${site}/site.json ${site}/sw.js mixer_worklet)

# The mixer's benchmark second for node, beside the native one (bench/node): the mixer's
# sources built into it, optimised and with wasm SIMD as in the audio worklet's module.
file(GLOB mixer_second_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/platform/shared/audio/*.cpp)
add_executable(mixer_second ${PROJECT_SOURCE_DIR}/bench/node/mixer_second.cpp ${mixer_second_sources})
target_include_directories(mixer_second PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_options(mixer_second PRIVATE -O3 -msimd128)
set_target_properties(mixer_second PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
target_link_options(mixer_second PRIVATE -O3 -msimd128 -sENVIRONMENT=node -sWASM_ASYNC_COMPILATION=0
  -sINITIAL_MEMORY=134217728 -sEXIT_RUNTIME=1)

# The wire's tests built for node as the worklet's module is (32-bit, so a count that wraps a
# 32-bit product meets the checks as on a phone), from Debian's GoogleTest sources; the page's
# tests run them (tests/web/wire.test.mjs).
set(gtest_dir /usr/src/googletest/googletest)
add_executable(mix_wire_tests ${PROJECT_SOURCE_DIR}/tests/platform/shared/audio/MixWireTest.cpp
  ${PROJECT_SOURCE_DIR}/tests/platform/shared/audio/MixerLateSoundTest.cpp
  ${gtest_dir}/src/gtest-all.cc ${gtest_dir}/src/gtest_main.cc ${mixer_second_sources})
target_include_directories(mix_wire_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}
  ${PROJECT_SOURCE_DIR}/tests ${gtest_dir} ${gtest_dir}/include)
target_compile_definitions(mix_wire_tests PRIVATE GTEST_HAS_PTHREAD=0)
target_compile_options(mix_wire_tests PRIVATE -O2 -Wno-error)
set_target_properties(mix_wire_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
target_link_options(mix_wire_tests PRIVATE -O2 -sENVIRONMENT=node -sWASM_ASYNC_COMPILATION=0 -sEXIT_RUNTIME=1
  -sALLOW_MEMORY_GROWTH=1)
