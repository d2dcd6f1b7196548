// Loading the font configuration for the dialog font keeps a block that
// fontconfig's configuration parser allocates for the process's life; the
// leak checker is told to let it be.

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
