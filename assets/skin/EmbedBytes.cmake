# Turns a binary file into a C++ source that returns its bytes.
#   cmake -DIN=file -DOUT=source.cpp -DHEADER=Name.h -DFUNCTION=Name -P EmbedBytes.cmake
file(READ "${IN}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR count "${hex_length} / 2")
if(count EQUAL 0)
  message(FATAL_ERROR "${IN} is empty")
endif()
# Sixteen bytes a line (CMake's regular expressions have no counted repeats, so the pattern
# spells the sixteen out).
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REPEAT "0x[0-9a-f][0-9a-f]," 16 line_pattern)
string(REGEX REPLACE "(${line_pattern})" "\\1\n  " bytes "${bytes}")
file(WRITE "${OUT}.tmp"
"// Generated from ${IN} at build time; do not edit.
#include \"${HEADER}\"

namespace {
const unsigned char kBytes[${count}] = {
  ${bytes}
};
}  // namespace

std::span<const unsigned char> ${FUNCTION}() { return {kBytes, sizeof kBytes}; }
")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
