// Mesa's driver is unloaded by glfwTerminate; LeakSanitizer then reports the
// driver's own allocations from an "unknown module" that no suppression can
// match. Keeping every library loaded makes that report go away while leaks of
// our own are still caught.
extern "C" int dlclose(void*)
{
    return 0;
}
