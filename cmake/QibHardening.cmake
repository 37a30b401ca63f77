# Hardening of the optimised builds, and the sanitizer builds that take its place.
#
#   -DQIB_SANITIZE=address,undefined   AddressSanitizer + UndefinedBehaviorSanitizer
#   -DQIB_SANITIZE=thread              ThreadSanitizer
#   -DQIB_FUZZ_COVERAGE=ON             libFuzzer's coverage in every object (clang, with
#                                      QIB_SANITIZE=address,undefined; the long fuzz runs)
# scripts/sanitizers and tests/reliability/run_long.sh configure these builds.
set(QIB_SANITIZE "" CACHE STRING "Sanitizers for the whole build: address,undefined or thread; empty for none")
option(QIB_FUZZ_COVERAGE "Instrument every object for libFuzzer (clang)" OFF)

if(QIB_SANITIZE)
    add_compile_options(-fsanitize=${QIB_SANITIZE} -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${QIB_SANITIZE})
    if(QIB_SANITIZE MATCHES "undefined")
        # A finding fails the test instead of scrolling past in its output.
        add_compile_options(-fno-sanitize-recover=undefined)
    endif()
else()
    # _FORTIFY_SOURCE needs optimisation (glibc warns otherwise) and gets in the sanitizers' way.
    add_compile_options($<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE> $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
endif()
if(QIB_FUZZ_COVERAGE)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
add_compile_options(-fstack-protector-strong)
add_link_options(LINKER:-z,relro,-z,now)

# The libFuzzer binaries need clang and go with AddressSanitizer, not with ThreadSanitizer.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND NOT QIB_SANITIZE MATCHES "thread")
    set(QIB_LIBFUZZER ON)
else()
    set(QIB_LIBFUZZER OFF)
endif()

# qib_libfuzzer(target): makes target a libFuzzer binary under ASan+UBSan.
function(qib_libfuzzer target)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined)
endfunction()

# qib_no_undefined(target): a shared library must name every library it uses. In the
# instrumented builds the sanitizers' and the fuzzer's symbols come from the executable.
function(qib_no_undefined target)
    if(NOT QIB_SANITIZE AND NOT QIB_FUZZ_COVERAGE)
        target_link_options(${target} PRIVATE LINKER:--no-undefined)
    endif()
endfunction()
