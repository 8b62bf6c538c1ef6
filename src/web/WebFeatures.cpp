#include "web/WebFeatures.h"

#include "app/Shell.h"

namespace melvora::web {

void StartWebFeatures(App& app) {
    StartFeatures(app, {});
}

}  // namespace melvora::web
