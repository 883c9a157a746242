# Every dependency comes from Debian's packages.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(Boost 1.81 REQUIRED COMPONENTS thread system date_time random json filesystem)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED COMPONENTS Crypto SSL)
find_package(SDL2 REQUIRED)
find_package(OpenAL REQUIRED)

pkg_check_modules(JSONCPP REQUIRED IMPORTED_TARGET jsoncpp)
pkg_check_modules(TINYXML REQUIRED IMPORTED_TARGET tinyxml)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(GLES2 REQUIRED IMPORTED_TARGET glesv2)

# utf8-cpp is header-only.
find_path(UTF8CPP_INCLUDE_DIR utf8.h PATH_SUFFIXES utf8cpp REQUIRED)
add_library(utf8cpp INTERFACE)
target_include_directories(utf8cpp SYSTEM INTERFACE ${UTF8CPP_INCLUDE_DIR})

if(QF_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(QF_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()

pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)

# The desktop account web view (only its platform library links it): on where WebKitGTK is installed.
pkg_check_modules(WEBKIT2GTK IMPORTED_TARGET webkit2gtk-4.1)
option(QF_DESKTOP_WEBVIEW "Build the desktop account web view (WebKitGTK) into the program" ${WEBKIT2GTK_FOUND})
if(QF_DESKTOP_WEBVIEW AND NOT WEBKIT2GTK_FOUND)
  message(FATAL_ERROR "QF_DESKTOP_WEBVIEW needs webkit2gtk-4.1 (libwebkit2gtk-4.1-dev)")
endif()
