/*
 * Takes the news from the disk to the title window and turns a press there into an opened link.
 * CreateNEWs drives the sequence: the cache is read into News, OnlineScore runs its exchange, the
 * result is saved and labels are built from News->Items. The positions of item and element tie the
 * steps together, since label names are made from them and LoadNEWs finds old labels by the same
 * names. CreateLabelForNews also stores in each labelled element the size that _MouseDown_Title
 * tests.
 */
#include "engine/core/ZorLogEngine.h"
#include "engine/graphics/ZorFont.h"
#include "engine/graphics/ZorFontEngine.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "game/shell/ZorGameEngine.h"
#include "platform/os/CodePage.h"
#include "platform/os/Files.h"
#include "platform/os/Paths.h"

#include <algorithm>

// The title's news: the cache read at start-up, the exchange that brings the current
// news, the cache written back, one label per element on the title window, and the
// click that opens an element's link.

namespace {

// Creation and deletion both rely on this name, so they must count items and elements alike. The
// underscore keeps pairs apart: item 1, element 11 gives "New1_11", while item 11, element 1 gives
// "New11_1".
std::string NewsLabelName(size_t Item, size_t Element) {
    return "New" + std::to_string(Item) + "_" + std::to_string(Element);
}

// The cache folder as the news keep it: a native path with its trailing separator.
std::string CacheFolder(const std::string& Folder) {
    std::string Path = NativePath(Folder);
    // The empty test comes first because back() is undefined on an empty string. LoadNEWs and
    // SaveNews compare folders as plain text, so a path with and without its separator must come
    // out the same.
    if (Path.empty() || Path.back() != '/') {
        Path += '/';
    }
    return Path;
}

} // namespace

void TZorGameEngine::RegisterNewsRoutines(TZorHandlerTable& Table) {
    Table.Add("_MouseDown_Title", this, &TZorGameEngine::_MouseDown_Title);
}

// The load comes first so that the cached items are in place before the exchange. Saving and
// labelling come last because they take whatever News holds by then; without OnlineScore that is
// simply the cache.
void TZorGameEngine::CreateNEWs() {
    try {
        const std::string Folder = NewsBaseFolder + "NEWs";
        LoadNEWs(Folder);
        if (OnlineScore) {
            // The flag is raised only for the exchange. It is lowered after the decoding and again
            // in the catch, so an exception halfway cannot leave it set.
            OnlineScore->News = true;
            OnlineScore->Connection({}, "", false, true);
            OnlineScore->StopThread();
            OnlineScore->DecodeXMLData();
            OnlineScore->News = false;
        }
        SaveNews(Folder);
        CreateLabelForNews();
    } catch (const std::exception&) {
        if (OnlineScore) {
            OnlineScore->News = false;
        }
        LogError("TZorGameEngine.CreateNEWs");
    }
}

void TZorGameEngine::LoadNEWs(const std::string& Folder) {
    try {
        const std::string Path = CacheFolder(Folder);
        if (!SurfaceEngine) {
            return;
        }
        // An existing News is kept when its folder matches, so repeated loads reuse the object.
        // The null test must stay on the left, as Folder() is called only when it fails.
        if (!News || News->Folder() != Path) {
            News = std::make_unique<TZorNews>(*SurfaceEngine, Path);
        }
        // Without a folder the labels and elements stay as they are. News exists by now all the
        // same, so FromParserToNewsArray has an object to fill.
        if (!DirectoryExists(Path)) {
            return;
        }
        // The labels of the news held go with them.
        for (size_t I = 0; I < News->Items.size(); ++I) {
            // The labels must go before Elements is cleared, because its size is what tells which
            // names to look for: three elements in item 0 mean New0_0 to New0_2. An element that
            // never got a label is passed over by the index test.
            for (size_t J = 0; J < News->Items[I].Elements.size(); ++J) {
                if (InterfaceEngine && InterfaceEngine->GetObjectIndexByName(NewsLabelName(I, J)) >= 0) {
                    InterfaceEngine->DeleteObject(NewsLabelName(I, J));
                }
            }
            News->Items[I].Elements.clear();
        }
        News->LoadNEWs();
    } catch (const std::exception&) {
        LogError("TZorGameEngine.LoadNEWs(" + Folder + ")");
    }
}

// Unlike FromParserToNewsArray, this does not create News: before a successful LoadNEWs the call
// has no effect.
void TZorGameEngine::LoadOneNEW(const std::string& FileName, int32_t Index) {
    if (News) {
        News->LoadOneNEW(FileName, Index);
    }
}

void TZorGameEngine::LoadOneNEWFromTag(const TZorXMLTag& Tag, int32_t Index) {
    if (News) {
        News->LoadOneNEWFromTag(Tag, Index);
    }
}

void TZorGameEngine::FromParserToNewsArray(const TZorParser& Document) {
    if (!News) {
        LoadNEWs(NewsBaseFolder + "NEWs");
    }
    // The second test is needed because LoadNEWs can return without creating News, for instance
    // when there is no SurfaceEngine.
    if (News) {
        News->FromParserToNewsArray(Document);
    }
}

void TZorGameEngine::SaveNews(const std::string& Folder) {
    try {
        const std::string Path = CacheFolder(Folder);
        if (!News) {
            return;
        }
        // For another folder the items are written through a temporary object, so News keeps its
        // own folder and the comparison in LoadNEWs still matches next time.
        if (News->Folder() != Path) {
            // Written elsewhere: the same items under another folder.
            TZorNews Copy(*SurfaceEngine, Path);
            Copy.Items = News->Items;
            Copy.SaveNews();
            return;
        }
        News->SaveNews();
    } catch (const std::exception&) {
        LogError("TZorGameEngine.SaveNews (" + Folder + ")");
    }
}

// Gives each element a label sized first by its picture and then, if needed, by its text. An
// element whose label cannot be added or is not a TZorLabel is skipped, and the rest carry on.
void TZorGameEngine::CreateLabelForNews() {
    try {
        if (!News || !InterfaceEngine) {
            return;
        }
        TZorInterfaceEngine& Windows = *InterfaceEngine;
        for (size_t I = 0; I < News->Items.size(); ++I) {
            std::vector<TNewsElement>& Elements = News->Items[I].Elements;
            for (size_t J = 0; J < Elements.size(); ++J) {
                TNewsElement& E = Elements[J];
                const std::string Name = NewsLabelName(I, J);
                if (Windows.AddObject(Name, "WTitle", "TZorLabel") < 0) {
                    continue;
                }
                auto* Label = dynamic_cast<TZorLabel*>(Windows.GetObjectByName(Name));
                if (!Label) {
                    continue;
                }
                Label->SetAlpha(255);
                Label->SetPictureAlpha(255);
                // Parent is read right after this, so SetParent has to run first.
                Label->SetParent();
                if (auto* Window = dynamic_cast<TZorForm*>(Label->Parent)) {
                    Window->RebuildChildren();
                }
                Label->SetLeft(E.X);
                Label->SetTop(E.Y);
                // The picture's size is stored in the element as well, because _MouseDown_Title
                // tests presses against it. The larger size worked out for the text below goes to
                // the label only.
                E.Width = E.PictureWidth;
                E.Height = E.PictureHeight;
                Label->SetWidth(E.Width);
                Label->SetHeight(E.Height);
                Label->SetPicture(E.Picture);
                Label->MouseDownPicture = E.Picture;
                Label->SetMouseOverPicture(E.MouseOverPicture);
                Label->SetFontName(E.Font);
                int32_t Width = Label->Width;
                int32_t Height = Label->Height;
                // The label grows to fit its text but never shrinks below the picture: a picture
                // 100 by 30 with text 140 by 20 gives 140 by 30. If the font is not found, the
                // picture's size stands.
                if (const auto* Font = dynamic_cast<const TZorFont*>(FontEngine->GetObjectByName(E.Font))) {
                    Width = std::max(Width, Font->TextWidth(E.Text));
                    Height = std::max(Height, Font->Height);
                }
                Label->SetWidth(Width);
                Label->SetHeight(Height);
                Label->SetCaption(WideToUtf8(E.Text));
                Label->SetVisible(true);
                // The limits keep the casts within the range used here: an Alignment of 7 becomes
                // 3 and a Layout of 5 becomes 2.
                Label->SetAlignment(static_cast<TTextAlignment>(std::min<uint8_t>(E.Alignment, 3)));
                Label->SetLayout(static_cast<TTextLayout>(std::min<uint8_t>(E.Layout, 2)));
                Label->Color = E.C;
                Label->MouseOverColor = E.C2;
            }
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine.CreateLabelForNews");
    }
}

// The first element in item order that holds the mouse and has a link wins, and the return keeps
// one press from opening several. Elements without a link do not block later ones that overlap
// them.
void TZorGameEngine::_MouseDown_Title() {
    try {
        if (!News) {
            return;
        }
        for (const TNewsItem& Item : News->Items) {
            for (const TNewsElement& E : Item.Elements) {
                // Both edges count as inside: X 10 with Width 50 accepts 10 to 60.
                const bool Inside = MousePos.X >= E.X && MousePos.X <= E.X + E.Width && MousePos.Y >= E.Y &&
                                    MousePos.Y <= E.Y + E.Height;
                if (Inside && !E.U.empty()) {
                    OpenUrl(E.U);
                    return;
                }
            }
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine._MouseDown_Title");
    }
}
