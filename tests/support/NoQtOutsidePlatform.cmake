# skin/ and tool/ reach the window system only through platform/: none of their files includes a
# Qt header. Run with -DROOT=<source folder>.
file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/skin/*.h ${ROOT}/skin/*.cpp ${ROOT}/tool/*.h ${ROOT}/tool/*.cpp)
set(offending "")
foreach(f IN LISTS files)
  file(STRINGS ${ROOT}/${f} hits REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](Q[A-Za-z0-9_/]*|q[a-z0-9_]*\\.h)[>\"]")
  if(hits)
    string(REPLACE ";" ", " hits "${hits}")
    string(APPEND offending "  ${f}: ${hits}\n")
  endif()
endforeach()
if(offending)
  message(FATAL_ERROR "Qt headers outside platform/ (add what is missing to platform/ instead):\n${offending}")
endif()
