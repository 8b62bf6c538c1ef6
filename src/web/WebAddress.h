#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/App.h"

namespace melvora::web {

// The selection the page's address carries ("#familie=1&taste=5&moll=1&7th=0&maj7=0"), so that
// a link or a reload shows the same chord. A root of 0 is no chord chosen yet.
struct AddressSelection {
    int family = 0;
    int root = 0;
    bool minor = false;
    bool seventh = false;
    bool majorSeventh = false;
    bool operator==(const AddressSelection&) const = default;
};

std::string AddressText(const AddressSelection& selection);
// What `text` says of a selection; a part that is missing or out of range is the default's. No
// family at all comes back as nullopt.
std::optional<AddressSelection> SelectionFromAddress(std::string_view text);

// At start-up: the address's selection, else the remembered family, made as the user would.
void ApplyAddress(App& app);
// After an event: the address (and the remembered family) follow the selection when it changed.
void KeepAddress(App& app);

}  // namespace melvora::web
