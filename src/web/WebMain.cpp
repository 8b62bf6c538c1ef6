// The web edition: the program's own start-up and event step on the web toolkit. The page calls
// the exported functions below for each DOM event; each runs one event to the end.
#include <emscripten.h>

#include "app/App.h"
#include "app/Shell.h"
#include "ui/web/PageCalls.h"
#include "ui/web/WebToolkit.h"
#include "web/WebFeatures.h"

using melvora::web::WebToolkit;

namespace {

WebToolkit& Toolkit() {
    static WebToolkit toolkit;
    return toolkit;
}

melvora::App& Program() {
    static melvora::App app(Toolkit());
    return app;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void mv_deliver(int kind, int control, int value) {
    Toolkit().Deliver(kind, control, value);
}

EMSCRIPTEN_KEEPALIVE int mv_key(int code, int shifted) {
    return Toolkit().DeliverKey(code, shifted != 0) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void mv_drain() {
    Toolkit().DrainPosted();
}

}  // extern "C"

int main() {
    melvora::App& app = Program();
    Toolkit().SetHandler([&app](int kind) { melvora::HandleEvent(app, kind); });
    if (!melvora::StartUp(app)) return 1;
    melvora::web::StartWebFeatures(app);
    Toolkit().Flush();
    mv_ready();
    return 0;
}
