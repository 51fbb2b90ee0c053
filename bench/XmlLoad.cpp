// Load speed of the XML reader beside pugixml's load_buffer and libxml2's xmlReadMemory,
// on the same generated document of 10 MB, in the same run.
#include "BenchSummary.h"
#include "engine/core/ZorParser.h"
#include "platform/vcl/Streams.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <pugixml.hpp>

#include <cstdio>
#include <malloc.h>

#include <string>

namespace {

// A catalogue as the game's data files look: a head, nested elements with
// attributes, short and long text, entities, comments, tab indents and CR LF.
std::string MakeDocument() {
    std::string Doc = "<?xml version=\"1.0\"?>\r\n<Catalogue version=\"3\" name=\"Bench\">\r\n";
    uint32_t Seed = 12345;
    auto Next = [&Seed](uint32_t Below) {
        Seed = Seed * 134775813u + 1u;
        return static_cast<uint32_t>((uint64_t{Seed} * Below) >> 32);
    };
    const char* Words[] = {"shelf", "price", "customer", "basket", "coffee", "&amp; more", "sale", "counter"};
    int Group = 0;
    while (Doc.size() < 10u << 20) {
        Doc += "\t<!-- group " + std::to_string(Group) + " -->\r\n";
        Doc += "\t<Group id=\"g" + std::to_string(Group) + "\" kind=\"" + Words[Next(8)] + "\">\r\n";
        const uint32_t Items = 4 + Next(12);
        for (uint32_t I = 0; I < Items; ++I) {
            Doc += "\t\t<Item id=\"" + std::to_string(Group * 100 + static_cast<int>(I)) + "\" price=\"" +
                   std::to_string(Next(10000)) + ".25\" pos=\"" + std::to_string(Next(800)) + "," +
                   std::to_string(Next(600)) + "\">\r\n";
            Doc += "\t\t\t<Name>" + std::string(Words[Next(8)]) + " " + Words[Next(8)] + "</Name>\r\n";
            if (Next(3) == 0) {
                Doc += "\t\t\t<Text>\r\n\t\t\t";
                for (int W = 0; W < 16; ++W) {
                    Doc += std::string(Words[Next(8)]) + " ";
                }
                Doc += "\r\n\t\t\t</Text>\r\n";
            }
            Doc += "\t\t\t<Frame x=\"" + std::to_string(Next(64)) + "\" y=\"" + std::to_string(Next(64)) +
                   "\" />\r\n";
            Doc += "\t\t</Item>\r\n";
        }
        Doc += "\t</Group>\r\n";
        ++Group;
    }
    Doc += "</Catalogue>\r\n";
    return Doc;
}

const std::string& Document() {
    static const std::string Doc = MakeDocument();
    return Doc;
}

void ZorParserLoad(benchmark::State& State) {
    TMemoryStream Stream(Document());
    for (auto _ : State) {
        TZorParser Parser;
        Stream.SetPosition(0);
        Parser.LoadFromStream(Stream);
        if (Parser.Name != "xml" || Parser.Tags.size() != 1) {
            State.SkipWithError("the document was not read whole");
            break;
        }
        benchmark::DoNotOptimize(Parser.Tags.data());
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) *
                            static_cast<int64_t>(Document().size()));
}

void LibXml2ReadMemory(benchmark::State& State) {
    const std::string& Doc = Document();
    for (auto _ : State) {
        xmlDocPtr Parsed = xmlReadMemory(Doc.data(), static_cast<int>(Doc.size()), "bench.xml", nullptr, 0);
        if (Parsed == nullptr) {
            State.SkipWithError("libxml2 could not read the document");
            break;
        }
        xmlFreeDoc(Parsed);
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Doc.size()));
}

void PugixmlLoadBuffer(benchmark::State& State) {
    const std::string& Doc = Document();
    for (auto _ : State) {
        pugi::xml_document Parsed;
        if (!Parsed.load_buffer(Doc.data(), Doc.size())) {
            State.SkipWithError("pugixml could not read the document");
            break;
        }
        benchmark::DoNotOptimize(Parsed.first_child());
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Doc.size()));
}

} // namespace

BENCHMARK(ZorParserLoad)->Apply(Repeated);
BENCHMARK(PugixmlLoadBuffer)->Apply(Repeated);
BENCHMARK(LibXml2ReadMemory)->Apply(Repeated);

int main(int argc, char** argv) {
    // Each reader copies the 10 MB text into a buffer of its own on every load. Left
    // to itself the allocator hands such a buffer back to the system when it is freed
    // and takes it again on the next load, some runs and not others, and the page
    // faults that follow cost a virtual machine more than the reading itself: keep
    // freed memory in the process, alike for every reader, so that the reading is what
    // is measured.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    TSummaryReporter Reporter;
    if (!RunWithSummary(argc, argv, Reporter)) {
        return 1;
    }
    std::printf("\nSummary (least time of ours / least time of the peer):\n");
    std::printf("  %-56s: %7.2f   (goal <= 3)\n", "XML load / pugixml on the same 10 MB document",
                Reporter.Ratio("ZorParserLoad", "PugixmlLoadBuffer"));
    std::printf("  %-56s: %7.2f\n", "XML load / libxml2 on the same 10 MB document",
                Reporter.Ratio("ZorParserLoad", "LibXml2ReadMemory"));
    return 0;
}
