# The WebAssembly build (the `web` preset, emscripten's toolchain): the same targets as on
# the desktop, with the libraries taken from build/web-deps (SDL2 and Bullet built for
# WebAssembly from Debian's sources by web/deps.sh, header-only libraries copied from
# their Debian packages) and the browser's own OpenAL and WebGL 2 (as GLES 3).
set(DUSTDASH_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH
    "Libraries built for WebAssembly by web/deps.sh")
if(NOT EXISTS "${DUSTDASH_WEB_DEPS}/.complete")
  message(FATAL_ERROR "No WebAssembly libraries in ${DUSTDASH_WEB_DEPS}: run ./run web (it builds them once)")
endif()
set(inc "${DUSTDASH_WEB_DEPS}/include")
set(lib "${DUSTDASH_WEB_DEPS}/lib")

# The names the desktop build gets from pkg-config and find_package.
function(dustdash_web_library name)
  cmake_parse_arguments(W "" "" "INCLUDE;LINK;DEFINE" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(W_INCLUDE)
    set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${W_INCLUDE}"
                          INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${W_INCLUDE}")
  endif()
  if(W_LINK)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${W_LINK}")
  endif()
  if(W_DEFINE)
    set_target_properties(${name} PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${W_DEFINE}")
  endif()
endfunction()

dustdash_web_library(PkgConfig::SDL2 INCLUDE "${inc}/SDL2" LINK "${lib}/libSDL2.a")
dustdash_web_library(PkgConfig::GLES LINK "-sUSE_WEBGL2=1;-sMIN_WEBGL_VERSION=2;-sMAX_WEBGL_VERSION=2")
dustdash_web_library(PkgConfig::BULLET INCLUDE "${inc}/bullet"
  LINK "${lib}/libBulletDynamics.a;${lib}/libBulletCollision.a;${lib}/libLinearMath.a")
dustdash_web_library(PkgConfig::OPENAL LINK "-lopenal")
dustdash_web_library(PkgConfig::STB INCLUDE "${inc}/stb")
dustdash_web_library(glm::glm INCLUDE "${inc}")
dustdash_web_library(nlohmann_json::nlohmann_json INCLUDE "${inc}")
dustdash_web_library(fmt::fmt INCLUDE "${inc}" DEFINE "FMT_HEADER_ONLY")
dustdash_web_library(Threads::Threads)

# The page: index.js, index.wasm and index.data (the assets), published with our own
# index.html (web/shell.html) in build/web/site.
function(dustdash_web_page target)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME index SUFFIX ".js")
  # The stb parts the desktop takes from Debian's libstb.
  target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/web/StbImplementation.c)
  # Only that file sees stb's headers (the engine's own link to stb is private).
  set_property(SOURCE ${CMAKE_SOURCE_DIR}/web/StbImplementation.c APPEND PROPERTY
               INCLUDE_DIRECTORIES "${DUSTDASH_WEB_DEPS}/include/stb")
  set(shell ${CMAKE_SOURCE_DIR}/web/shell.html)
  # The font is most of the download, and the text atlas bakes only printable ASCII,
  # Latin-1 and a few signs (Charset() in engine/render/Font.cpp): the page ships just those.
  set(font Fonts/DejaVuSans-Bold.ttf)
  set(small_font ${CMAKE_BINARY_DIR}/web-font/DejaVuSans-Bold.ttf)
  find_program(PYFTSUBSET pyftsubset REQUIRED)
  add_custom_command(OUTPUT ${small_font}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/web-font
    COMMAND ${PYFTSUBSET} ${CMAKE_SOURCE_DIR}/assets/${font}
      "--unicodes=U+0020-007E,U+00A0-00FF,U+2022,U+2026,U+20AC,U+2190-2193,U+2605"
      "--layout-features=*" --no-hinting --output-file=${small_font}
    DEPENDS ${CMAKE_SOURCE_DIR}/assets/${font}
    COMMENT "Cutting the font down to the game's glyphs")
  # Sounds travel as Ogg Vorbis (the engine plays both): PCM is most of the rest.
  find_program(OGGENC oggenc REQUIRED)
  file(GLOB_RECURSE wavs CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/assets ${CMAKE_SOURCE_DIR}/assets/*.wav)
  set(oggs)
  set(ogg_preloads)
  foreach(wav ${wavs})
    string(REGEX REPLACE "\\.wav$" ".ogg" rel ${wav})
    set(ogg ${CMAKE_BINARY_DIR}/web-sounds/${rel})
    add_custom_command(OUTPUT ${ogg}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/web-sounds
      COMMAND ${OGGENC} -Q -q 2 -o ${ogg} ${CMAKE_SOURCE_DIR}/assets/${wav}
      DEPENDS ${CMAKE_SOURCE_DIR}/assets/${wav})
    list(APPEND oggs ${ogg})
    list(APPEND ogg_preloads "SHELL:--preload-file ${ogg}@/assets/${rel}")
  endforeach()
  add_custom_target(${target}_assets DEPENDS ${small_font} ${oggs})
  add_dependencies(${target} ${target}_assets)
  file(GLOB_RECURSE assets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/pre.js
               ${small_font} ${oggs} ${assets})
  # What a phone downloads (build/web/site): the linked files under hashed names with their
  # brotli and gzip forms, our own page (which loads index.js itself, after checking for
  # WebGL 2), its manifest, icons and service worker (web/publish.mjs; only what changed
  # is written again).
  find_program(NODE node REQUIRED)
  file(GLOB icons CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/icons/*.png)
  set(published ${CMAKE_BINARY_DIR}/site/.published)
  add_custom_command(OUTPUT ${published}
    COMMAND ${NODE} ${CMAKE_SOURCE_DIR}/web/publish.mjs $<TARGET_FILE_DIR:${target}> ${CMAKE_BINARY_DIR}/site
    COMMAND ${CMAKE_COMMAND} -E touch ${published}
    DEPENDS ${target} $<TARGET_FILE:${target}> ${shell} ${CMAKE_SOURCE_DIR}/web/sw.js
      ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest ${CMAKE_SOURCE_DIR}/web/publish.mjs ${icons}
    COMMENT "Publishing the page in ${CMAKE_BINARY_DIR}/site")
  add_custom_target(${target}_site ALL DEPENDS ${published})
  target_link_options(${target} PRIVATE
    --pre-js ${CMAKE_SOURCE_DIR}/web/pre.js
    # The assets, with the small font and the sounds in Ogg Vorbis in place of theirs.
    "SHELL:--exclude-file ${CMAKE_SOURCE_DIR}/assets/${font}"
    "SHELL:--exclude-file *.wav"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file ${small_font}@/assets/${font}"
    ${ogg_preloads}
    # What the page needs to save, report and start.
    -lidbfs.js
    "SHELL:-s EXPORTED_FUNCTIONS=_main,_dustdash_report_json,_dustdash_page_hold,_dustdash_page_save,_dustdash_graphics_restored,_dustdash_test_save_next_level,_dustdash_test_credit_unsaved"
    "SHELL:-s EXPORTED_RUNTIME_METHODS=ccall,UTF8ToString"
    "SHELL:-s ENVIRONMENT=web"
    "SHELL:-s ALLOW_MEMORY_GROWTH=1"
    "SHELL:-s INITIAL_MEMORY=33554432"
    "SHELL:-s DISABLE_DEPRECATED_FIND_EVENT_TARGET_BEHAVIOR=1"
    "SHELL:-s TEXTDECODER=2"
    "SHELL:-s ASSERTIONS=0")
endfunction()

# Compiled for size (the MinSizeRel preset); the link optimises the wasm the same way.
# C++ exceptions are not caught in the browser (emscripten's default, and the smaller
# code): the engine's errors are values, and JSON is parsed without throwing.
add_link_options(-Os)

# The page in headless Chromium (web/test): `./run web test`, or `ctest --preset web`
# once web/node_modules holds its driver.
enable_testing()
file(GLOB web_tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/test/*.test.mjs)
add_test(NAME web_page COMMAND node --test ${web_tests})
set_tests_properties(web_page PROPERTIES TIMEOUT 900
  ENVIRONMENT "DUSTDASH_WEB_PAGE=${CMAKE_BINARY_DIR}/site;DUSTDASH_WEB_OUT=${CMAKE_BINARY_DIR}/test-output")
