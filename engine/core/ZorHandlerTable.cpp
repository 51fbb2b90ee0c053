#include "engine/core/ZorHandlerTable.h"

#include "platform/vcl/TextConvert.h"

namespace {

// Names longer than this are cut before they are compared.
constexpr size_t MaxNameLength = 255;

std::string FoldedName(std::string_view Name) {
    return LowerCaseAscii(Name.substr(0, MaxNameLength));
}

} // namespace

void TZorHandlerTable::Add(std::string_view Name, THandler Handler) {
    Handlers.insert_or_assign(FoldedName(Name), std::move(Handler));
}

const TZorHandlerTable::THandler* TZorHandlerTable::Find(std::string_view Name) const {
    const auto Found = Handlers.find(FoldedName(Name));
    return Found == Handlers.end() ? nullptr : &Found->second;
}

bool TZorHandlerTable::Call(std::string_view Name) const {
    const THandler* Handler = Find(Name);
    if (!Handler || !*Handler)
        return false;
    // Run from a copy: the routine may enter routines into this very table.
    const THandler Run = *Handler;
    Run();
    return true;
}
