# Warnings and floating-point rules shared by every target.
add_compile_options(-Wall -Wextra)

# No fused multiply-add anywhere: every build must compute the same bits.
add_compile_options(-ffp-contract=off)

if(CMAKE_SYSTEM_PROCESSOR MATCHES "i686|i386|x86$")
  # x87 arithmetic would round differently from the 64-bit builds.
  add_compile_options(-msse2 -mfpmath=sse)
endif()

if(WIN32)
  add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX UNICODE _UNICODE)
  # Hosts load the DLL alone: no libstdc++, libgcc or winpthread DLLs beside it.
  add_link_options(-static -static-libgcc -static-libstdc++)
endif()

if(QG_SANITIZE)
  # float-cast-overflow is not part of GCC's "undefined": a host's float turned into an integer is.
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined,float-cast-overflow)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()

if(QG_SANITIZE_THREAD)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

if(NOT WIN32)
  # Hardening that Debian's packages carry: symbols bound at load time (read-only relocations after
  # that), and the C library's checked string and memory functions where optimisation lets the
  # compiler see buffer sizes. Neither touches floating-point code.
  add_link_options(-Wl,-z,relro,-z,now)
  add_compile_options("$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
endif()
