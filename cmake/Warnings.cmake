# Flags for the project's own code. Third-party headers come in as system includes.
function(kw_own_code target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -ffp-contract=off)
  if(KW_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=undefined,float-cast-overflow -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

if(KW_SANITIZE)
  # Libraries linked into sanitized executables must agree on the runtime.
  add_link_options(-fsanitize=address,undefined)
endif()

if(KW_SANITIZE_THREAD)
  if(KW_SANITIZE)
    message(FATAL_ERROR "KW_SANITIZE_THREAD and KW_SANITIZE cannot be combined")
  endif()
  # Every target, not only our own: synchronisation inside a library the checker does not see
  # would show up as races of its callers.
  add_compile_options(-fsanitize=thread)
  add_link_options(-fsanitize=thread)
endif()
