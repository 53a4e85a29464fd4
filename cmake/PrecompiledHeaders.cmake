# The standard, Qt Core and GoogleTest headers nearly every test includes, parsed once and
# reused by every test instead of in each test's batches. The tests compile without
# optimisation, so parsing is most of their time.
#
# GCC only: it takes a precompiled header only where the defines and flags it was made with
# still hold, and parses the headers themselves otherwise; clang refuses to compile instead.
# Not the libraries: built with optimisation, GCC then warns inside the standard headers as if
# they were the project's own.
# Off under a compiler launcher: ccache caches little of a build on precompiled headers, and
# keeps a developer's rebuilds quick already.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(_rl_pch_default ON)
else()
  set(_rl_pch_default OFF)
endif()
option(RL_PCH "Precompile the headers the tests have in common" ${_rl_pch_default})

set(RL_PCH_HEADERS <algorithm> <array> <atomic> <cstdint> <cstring> <functional> <map> <memory> <mutex>
    <optional> <string> <thread> <vector>
    <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QList> <QObject> <QString> <QStringList>
    <QTemporaryDir> <gtest/gtest.h>)

# True when the target links Qt, itself or through the libraries it links: the headers above
# need Qt Core's include folders and defines.
function(_rl_links_qt target out)
  get_property(known GLOBAL PROPERTY _RL_LINKS_QT_${target} SET)
  if(known)
    get_property(result GLOBAL PROPERTY _RL_LINKS_QT_${target})
    set(${out} ${result} PARENT_SCOPE)
    return()
  endif()
  set(result FALSE)
  get_target_property(type ${target} TYPE)
  set(libs)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(libs ${target} LINK_LIBRARIES)
  endif()
  get_target_property(ilibs ${target} INTERFACE_LINK_LIBRARIES)
  foreach(lib IN LISTS libs ilibs)
    if(lib MATCHES "^Qt6?::")
      set(result TRUE)
      break()
    endif()
    if(lib AND NOT lib MATCHES "^\\$<" AND TARGET ${lib})
      get_target_property(imported ${lib} IMPORTED)
      if(NOT imported)
        _rl_links_qt(${lib} below)
        if(below)
          set(result TRUE)
          break()
        endif()
      endif()
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY _RL_LINKS_QT_${target} ${result})
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Gives each test of rl_test among `targets` that links Qt the precompiled headers.
function(rl_precompile_headers)
  if(NOT RL_PCH OR NOT TARGET GTest::gtest)
    return()
  endif()
  # The maker: its defines are the fewest a Qt test has, so that every test's defines hold
  # what the headers were made with.
  file(WRITE ${CMAKE_BINARY_DIR}/rl_pch.cpp "")
  add_library(rl_pch_test STATIC ${CMAKE_BINARY_DIR}/rl_pch.cpp)
  target_link_libraries(rl_pch_test PRIVATE Qt6::Core GTest::gtest)
  target_compile_options(rl_pch_test PRIVATE ${RL_TEST_COMPILE_OPTIONS})
  target_precompile_headers(rl_pch_test PRIVATE ${RL_PCH_HEADERS})
  set_target_properties(rl_pch_test PROPERTIES AUTOMOC OFF)
  foreach(target IN LISTS ARGN)
    get_target_property(kind ${target} RL_KIND)
    if(kind STREQUAL "test")
      _rl_links_qt(${target} qt)
      if(qt)
        target_precompile_headers(${target} REUSE_FROM rl_pch_test)
      endif()
    endif()
  endforeach()
endfunction()
