# Shared build settings and the helpers every folder uses to declare its targets.

add_library(hx_common INTERFACE)
target_include_directories(hx_common INTERFACE
  ${CMAKE_SOURCE_DIR}/modules
  ${CMAKE_SOURCE_DIR}
  ${CMAKE_SOURCE_DIR}/Game/src
  ${CMAKE_BINARY_DIR}/generated)
target_compile_options(hx_common INTERFACE -Wall -Wextra)
if(HX_WERROR)
  target_compile_options(hx_common INTERFACE -Werror)
endif()

# ThreadSanitizer cannot share a build with AddressSanitizer, and sees races only through the
# system allocator.
option(HX_TSAN "Build with ThreadSanitizer (system allocator, no AddressSanitizer)" OFF)
if(HX_TSAN)
  if(HX_SANITIZE OR HX_FUZZ)
    message(FATAL_ERROR "HX_TSAN builds alone: turn HX_SANITIZE and HX_FUZZ off")
  endif()
  set(hx_system_allocator ON)
  set(HX_TSAN_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
  target_compile_options(hx_common INTERFACE ${HX_TSAN_FLAGS})
  target_link_options(hx_common INTERFACE ${HX_TSAN_FLAGS})
endif()

if(hx_system_allocator)
  target_compile_definitions(hx_common INTERFACE HX_SYSTEM_ALLOCATOR=1)
endif()
if(HX_SANITIZE)
  set(HX_SAN_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_compile_options(hx_common INTERFACE ${HX_SAN_FLAGS})
  target_link_options(hx_common INTERFACE ${HX_SAN_FLAGS})
endif()
if(HX_FUZZ)
  # Optimised even in a debug tree: unoptimised engine loops cost most fuzz targets more than half
  # their runs a second.
  target_compile_options(hx_common INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                         -O2 -gline-tables-only)
  target_link_options(hx_common INTERFACE -fsanitize=address,undefined)
endif()

# Every source below the calling folder, recursively.
function(hx_sources out)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# hx_library(name [SOURCES ...] [DEPS ...]): one static library per module.
# Without SOURCES every source below the folder is taken.
function(hx_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT A_SOURCES)
    hx_sources(A_SOURCES)
  endif()
  add_library(${name} STATIC ${A_SOURCES})
  target_link_libraries(${name} PUBLIC hx_common ${A_DEPS})
endfunction()

# hx_test(name [SOURCES ...] DEPS ... [LABELS ...]): a GoogleTest program registered with CTest; its tests
# carry the labels (ctest -L). A parameterised case is listed by the name its suite gives it
# (hxTest::CaseName), not by a dump of its parameter's bytes.
function(hx_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  if(NOT A_SOURCES)
    hx_sources(A_SOURCES)
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE hx_common hx_testsupport ${A_DEPS} GTest::gtest GTest::gmock)
  # The GL driver runs no thread of its own: the software driver draws on the calling thread and the
  # shader cache, whose writer thread runs into exit (and writes in the user's cache folder), is off.
  # The leak check at exit can trip over a driver thread, and the pixel tests need none. One variable a
  # property, as test discovery splits a list value.
  set(properties PROPERTIES ENVIRONMENT "LP_NUM_THREADS=0"
    ENVIRONMENT_MODIFICATION "MESA_SHADER_CACHE_DISABLE=set:true")
  if(A_LABELS)
    list(APPEND properties LABELS "${A_LABELS}")
    # hx_tsan_tests builds every program of the "tsan" label, for the ThreadSanitizer build.
    if("tsan" IN_LIST A_LABELS)
      if(NOT TARGET hx_tsan_tests)
        add_custom_target(hx_tsan_tests)
      endif()
      add_dependencies(hx_tsan_tests ${name})
    endif()
  endif()
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
    ${properties})
endfunction()

# hx_bench(name [SOURCES ...] DEPS ...): a Google Benchmark program.
function(hx_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT A_SOURCES)
    hx_sources(A_SOURCES)
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE hx_common ${A_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# hx_fuzz(name SOURCES ... DEPS ... [SEEDS file ...]): a libFuzzer target. scripts/fuzz starts it from the
# seeds checked in under fuzz/seeds/<name> and from the SEEDS, files the build writes, copied into
# <build>/seeds/<name> whenever the target is built.
function(hx_fuzz name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;SEEDS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE hx_common ${A_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/fuzz/support)
  set_property(GLOBAL APPEND PROPERTY HX_FUZZ_TARGETS ${name})
  if(A_SEEDS)
    set(dir ${CMAKE_BINARY_DIR}/seeds/${name})
    set(copies)
    foreach(seed ${A_SEEDS})
      get_filename_component(file ${seed} NAME)
      add_custom_command(OUTPUT ${dir}/${file}
        COMMAND ${CMAKE_COMMAND} -E copy ${seed} ${dir}/${file}
        DEPENDS ${seed})
      list(APPEND copies ${dir}/${file})
    endforeach()
    add_custom_target(${name}_seeds DEPENDS ${copies})
    add_dependencies(${name} ${name}_seeds)
  endif()
endfunction()

# Adds every subfolder that has its own CMakeLists.txt, so new modules need no edit here.
function(hx_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
