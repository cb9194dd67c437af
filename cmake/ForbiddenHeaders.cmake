# Writes, under `dir`, a copy of every SDL2, GLES, EGL, KHR and OpenAL header that stops the
# compile with a message. The layers above the engine put `dir` before the system folders,
# so including one of those libraries from game, util, lib or app fails at once. (Bullet's and
# stb's headers need include folders that only the engine's target has: they are not found.)
function(dustdash_forbidden_headers dir)
  set(stamp ${dir}/.complete)
  if(EXISTS ${stamp})
    return()
  endif()
  foreach(folder SDL2 GLES GLES2 GLES3 EGL KHR AL)
    file(GLOB_RECURSE headers RELATIVE /usr/include /usr/include/${folder}/*.h)
    foreach(h ${headers})
      file(WRITE ${dir}/${h}
        "#error \"${h} belongs to the engine: game, util, lib and app code use engine/ instead\"\n")
    endforeach()
  endforeach()
  file(WRITE ${stamp} "")
endfunction()
