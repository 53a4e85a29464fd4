# Copies the files of a generated card that match PATTERNS (a list of globs) into a fuzz seed
# folder.
set(_globs)
foreach(p ${PATTERNS})
  list(APPEND _globs "${SRC}/${p}")
endforeach()
file(GLOB_RECURSE _files ${_globs})
file(MAKE_DIRECTORY "${DST}")
file(COPY ${_files} DESTINATION "${DST}")
file(TOUCH "${DST}/.done")
