# The libraries of the browser build, compiled for WebAssembly by
# scripts/build-web into one prefix. The paths are given outright: the
# emscripten toolchain looks for libraries only inside its own sysroot.
set(VORANE_WEB_PREFIX "" CACHE PATH "Prefix holding zlib, libpng and libjpeg-turbo for WebAssembly")
if(NOT EXISTS "${VORANE_WEB_PREFIX}/lib/libpng.a")
  message(FATAL_ERROR "VORANE_WEB_PREFIX (${VORANE_WEB_PREFIX}) holds no WebAssembly libpng: "
                      "build the browser version with scripts/build-web")
endif()
set(ZLIB_LIBRARY "${VORANE_WEB_PREFIX}/lib/libz.a" CACHE FILEPATH "" FORCE)
set(ZLIB_INCLUDE_DIR "${VORANE_WEB_PREFIX}/include" CACHE PATH "" FORCE)
set(PNG_LIBRARY "${VORANE_WEB_PREFIX}/lib/libpng.a" CACHE FILEPATH "" FORCE)
set(PNG_PNG_INCLUDE_DIR "${VORANE_WEB_PREFIX}/include" CACHE PATH "" FORCE)
set(JPEG_LIBRARY "${VORANE_WEB_PREFIX}/lib/libjpeg.a" CACHE FILEPATH "" FORCE)
set(JPEG_INCLUDE_DIR "${VORANE_WEB_PREFIX}/include" CACHE PATH "" FORCE)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)

# SimpleIni is one header here; base/ini.cpp holds its implementation.
add_library(vorane_simpleini INTERFACE)
target_include_directories(vorane_simpleini SYSTEM INTERFACE "${VORANE_WEB_PREFIX}/include")

# Every browser that runs WebAssembly well has its 128-bit vectors; the blend
# kernels use them.
add_compile_options(-msimd128)
