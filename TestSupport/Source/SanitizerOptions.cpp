// Default sanitizer options of the test binaries (the environment can still override them).
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=1:strict_init_order=1:detect_stack_use_after_return=1";
}

extern "C" const char* __lsan_default_options()
{
    return "print_suppressions=0:suppressions=" ORN_SANITIZER_SUPPRESSIONS_DIR "/lsan.supp";
}

extern "C" const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}
#endif

#if defined(__SANITIZE_THREAD__)
extern "C" const char* __tsan_default_options()
{
    return "halt_on_error=1:second_deadlock_stack=1:suppressions=" ORN_SANITIZER_SUPPRESSIONS_DIR "/tsan.supp";
}
#endif
