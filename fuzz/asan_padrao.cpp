// ASan's defaults for the libFuzzer programs (ASAN_OPTIONS set by hand still wins). Its default
// quarantine keeps 256 MB of freed memory out of use, the frees of thousands of inputs: every
// allocation then lands on cold memory, which cost some targets half their time. 64 MB still
// holds far more than any one input frees, so a use after free within an input is still caught.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=64";
}
