# Compiler and linker flags of the sanitizer builds (QUANDLE_SANITIZE, see the top CMakeLists.txt).
# The run-time options and suppressions are set by tools/run-tests.sh from tools/sanitizer/.
#   address  AddressSanitizer (with LeakSanitizer) + UndefinedBehaviorSanitizer; any undefined
#            behaviour stops the test instead of printing and going on.
#   fuzz     (QUANDLE_FUZZ) clang's libFuzzer coverage on every object, ASan + UBSan as above;
#            the fuzz targets add the fuzzer's main themselves.
#   thread   ThreadSanitizer. FFmpeg, SDL and Qt are not instrumented, so a race is only seen
#            where one side is our code; races inside those libraries are suppressed by name.

if(QUANDLE_SANITIZE MATCHES "^(ON|on|TRUE|true|1|YES|yes)$")
  set(QUANDLE_SANITIZE address)
elseif(QUANDLE_SANITIZE MATCHES "^(OFF|off|FALSE|false|0|NO|no)$")
  set(QUANDLE_SANITIZE "")
endif()

if(QUANDLE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QUANDLE_FUZZ needs clang: configure with CXX=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(QUANDLE_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(QUANDLE_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(QUANDLE_SANITIZE)
  message(FATAL_ERROR "QUANDLE_SANITIZE=${QUANDLE_SANITIZE}: use address, thread or leave it empty")
endif()
