// libjack's error and info handlers are globals that JACK's client threads read while they run:
// a synthesizer made while another part of the process has set its own handlers never writes
// them (they are write-protected here, so a write would end the test), and libjack's own, which
// print, are made quiet once and not put back.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "sound/FluidSynthOutput.h"

namespace melvora {
namespace {

using Handler = void (*)(const char*);

void Mine(const char*) {}

struct Jack {
    void* library = dlopen("libjack.so.0", RTLD_NOW);
    Handler* error =
        library ? static_cast<Handler*>(dlsym(library, "jack_error_callback")) : nullptr;
    Handler* info = library ? static_cast<Handler*>(dlsym(library, "jack_info_callback")) : nullptr;
    void (*setError)(Handler) =
        library ? reinterpret_cast<void (*)(Handler)>(dlsym(library, "jack_set_error_function"))
                : nullptr;
    void (*setInfo)(Handler) =
        library ? reinterpret_cast<void (*)(Handler)>(dlsym(library, "jack_set_info_function"))
                : nullptr;
    ~Jack() {
        if (library) dlclose(library);
    }
};

bool InLibjack(Handler handler, void* library) {
    Dl_info at{}, own{};
    return dladdr(reinterpret_cast<void*>(handler), &at) != 0 &&
           dladdr(dlsym(library, "jack_client_open"), &own) != 0 && at.dli_fbase == own.dli_fbase;
}

// The pages that hold both handlers, read-only while it lives.
class WriteProtected {
public:
    WriteProtected(void* a, void* b) {
        const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
        const auto low =
            std::min(reinterpret_cast<std::uintptr_t>(a), reinterpret_cast<std::uintptr_t>(b));
        const auto high =
            std::max(reinterpret_cast<std::uintptr_t>(a), reinterpret_cast<std::uintptr_t>(b));
        from_ = reinterpret_cast<void*>(low / page * page);
        size_ = (high + sizeof(Handler) + page - 1) / page * page - low / page * page;
        ok_ = mprotect(from_, size_, PROT_READ) == 0;
    }
    ~WriteProtected() {
        if (ok_) mprotect(from_, size_, PROT_READ | PROT_WRITE);
    }
    bool ok() const { return ok_; }

private:
    void* from_ = nullptr;
    std::size_t size_ = 0;
    bool ok_ = false;
};

FluidSynthOutput Synthesizer() {
    SoundOptions options;
    options.drivers.clear();
    return FluidSynthOutput(options);
}

TEST(QuietJack, HandlersAreWrittenOnlyWhileLibjacksOwnAndNotPutBack) {
    Jack jack;
    ASSERT_TRUE(jack.error && jack.info && jack.setError && jack.setInfo) << dlerror();
    jack.setError(nullptr);  // libjack's own again, whatever an earlier test left
    jack.setInfo(nullptr);
    ASSERT_TRUE(InLibjack(*jack.error, jack.library));
    { FluidSynthOutput output = Synthesizer(); }
    EXPECT_FALSE(InLibjack(*jack.error, jack.library)) << "put back: libjack would print again";
    EXPECT_FALSE(InLibjack(*jack.info, jack.library));

    jack.setError(Mine);
    jack.setInfo(Mine);
    {
        const WriteProtected protect(jack.error, jack.info);
        ASSERT_TRUE(protect.ok());
        FluidSynthOutput output = Synthesizer();
        EXPECT_TRUE(output.Available()) << output.Problem();
    }
    EXPECT_EQ(*jack.error, &Mine);
    EXPECT_EQ(*jack.info, &Mine);
    jack.setError(nullptr);
    jack.setInfo(nullptr);
}

}  // namespace
}  // namespace melvora
