#pragma once
#include "engine/core/ZorParser.h"
#include "platform/vcl/Streams.h"

#include <memory>
#include <string>

// An XML document read from text, for the effect readers' tests.
inline std::unique_ptr<TZorParser> ParseXml(const std::string& Text) {
    auto Document = std::make_unique<TZorParser>();
    TMemoryStream Stream(Text);
    Document->LoadFromStream(Stream);
    return Document;
}
