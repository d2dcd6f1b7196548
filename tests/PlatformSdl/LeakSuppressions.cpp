// SDL's video start-up makes a D-Bus connection whose buffers libdbus keeps
// for the process's life; the leak checker is told to let them be.

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}
