# Copies the recording files of a generated card into a fuzz seed folder.
file(GLOB_RECURSE _files "${SRC}/*.mdt" "${SRC}/*.mdx" "${SRC}/*.rtt")
file(MAKE_DIRECTORY "${DST}")
file(COPY ${_files} DESTINATION "${DST}")
file(TOUCH "${DST}/.done")
