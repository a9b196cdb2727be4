// The office runtime keeps the type descriptions it reads in caches of its own, and the generated type
// headers each keep their type in a static they never free: at the end of a test program that talked to the
// office, the leak checker would report them as this program's.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libuno_cppu.so\n"
           "leak:libuno_sal.so\n"
           "leak:com::sun::star::uno::Type::operator new\n";
}
