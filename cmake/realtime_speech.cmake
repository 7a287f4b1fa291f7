# oxu_realtime_speech(<name> <rate> <text>): speech made at build time with espeak-ng and converted
# by sox to raw little-endian PCM16 mono at <rate> Hz, in this folder's build tree. Sets <name>_PCM
# to the file and adds a target <name> that makes it. Nothing of it is committed.
find_program(OXU_ESPEAK espeak-ng REQUIRED)
find_program(OXU_SOX sox REQUIRED)
function(oxu_realtime_speech name rate text)
  set(wav "${CMAKE_CURRENT_BINARY_DIR}/${name}.wav")
  set(pcm "${CMAKE_CURRENT_BINARY_DIR}/${name}_${rate}.pcm")
  add_custom_command(OUTPUT "${pcm}"
    COMMAND "${OXU_ESPEAK}" -w "${wav}" "${text}"
    COMMAND "${OXU_SOX}" "${wav}" -r ${rate} -c 1 -b 16 -e signed-integer -L -t raw "${pcm}"
    COMMENT "Speaking ${name} at ${rate} Hz" VERBATIM)
  add_custom_target(${name} DEPENDS "${pcm}")
  set(${name}_PCM "${pcm}" PARENT_SCOPE)
endfunction()
