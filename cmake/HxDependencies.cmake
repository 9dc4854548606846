# Every dependency comes from a Debian package installed by scripts/bootstrap.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)

if(NOT HX_FUZZ)
  if(HX_TESTS)
    find_package(GTest REQUIRED)
    include(GoogleTest)
  endif()
  if(HX_BENCH)
    find_package(benchmark REQUIRED)
  endif()
endif()
