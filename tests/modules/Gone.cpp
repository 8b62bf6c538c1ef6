// A library the test module needs, left where no search of the dynamic linker finds it.
extern "C" __attribute__((visibility("default"))) int MelvoraTestGone() {
    return 1;
}
