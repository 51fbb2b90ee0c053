/*
 * Checks two grid classes that share a base: how text properties become columns and cells, how
 * keys, wheel, mouse and a linked slider move the position, and what is drawn. A TGridRig loads
 * one grid in a window, and the tests then feed it through properties or call its handlers
 * directly. Cells form one flat list, filled row by row, so columns have to exist before cells are
 * added. In TZorGrid the position is a cursor and TopRow the scroll offset; in TZorGridPlus the
 * position is itself the first row shown.
 */
#include "InputTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A grid "W_G" of the given class at (10, 20), 200 wide, rows 20 high, font "Fixed", two
// columns of 100 and 50 pixels, with the given properties.
struct TGridRig : TInputRig {
    TGridRig(const std::string& Class, std::initializer_list<std::pair<const char*, std::string>> Props) {
        std::string Grid = Obj(Class, {{"Name", "W_G"},
                                       {"ParentName", "W"},
                                       {"Left", "10"},
                                       {"Top", "20"},
                                       {"Width", "200"},
                                       {"Height", "124"},
                                       {"RowsHeight", "20"},
                                       {"FixedFontName", "Fixed"},
                                       {"Visible", "True"},
                                       {"OnMouseDown", "PlaySound Sound=\"Down\";"},
                                       {"OnDblClick", "PlaySound Sound=\"Dbl\";"}});
        // Takes off the closing tag so that the given properties can follow the defaults inside
        // the object. A repeated one, such as Height, is then read last and wins.
        Grid.resize(Grid.size() - std::string("</o>\r\n").size());
        for (const auto& [Name, Value] : Props)
            Grid += "<p n=\"" + std::string(Name) + "\">" + EncodeXMLEntities(Value) + "</p>\r\n";
        LoadWindow(Grid + "</o>\r\n");
        // Drops scripts queued while loading, so that the tests count just those they cause.
        TakeScripts();
    }
    TZorGridBase& G() { return Get<TZorGridBase>("W_G"); }
    // Grid() is for rigs built with the class TZorGrid and Plus() for TZorGridPlus; G() reaches
    // what both share.
    TZorGrid& Grid() { return Get<TZorGrid>("W_G"); }
    TZorGridPlus& Plus() { return Get<TZorGridPlus>("W_G"); }
    std::string Texts() {
        std::string Text;
        for (const TCell& Cell : G().CellList)
            Text += "[" + WideToUtf8(Cell.Text) + "]";
        return Text;
    }
    // Rows of one cell each: "r0;r1;..."
    void AddRows(int Count) {
        std::string Items;
        for (int I = 0; I < Count; ++I)
            Items += "Text=\"r" + std::to_string(I) + "\";";
        SetPropertyText(G(), "AddCells", Items);
    }
};

// The columns start at x = 10 and x = 110. The second is right aligned, so its text ends at 160.
const char* const kTwoColumns =
    "Width=\"100\" FontName=\"Fixed\";Width=\"50\" FontName=\"Fixed\" Alignment=\"taRight\";";

TEST(GridText, ItemsAndAttributes) {
    struct TCase {
        const char* Label;
        const char* Delimiter;
        const char* Cells;
        const char* Texts;
    };
    // A semicolon outside quotes ends an item, and text without one adds no cell. The second
    // character of Delimiter goes between groups of three digits, counted from the right within
    // each run of digits: "a12345b" becomes "a12 345b". A delimiter of one character has no second
    // and groups nothing.
    const TCase Cases[] = {
        {"quoted semicolon", "", "Text=\"a;b\";Text=\"c\";", "[a;b][c]"},
        {"an item needs its semicolon", "", "Text=\"a\"", ""},
        {"empty item", "", ";", "[]"},
        {"entities and UTF-8", "", "Text=\"&lt;\xC3\xA9&gt;\";", "[<\xC3\xA9>]"},
        {"malformed pair keeps those before", "", "Text=\"a\" Color=;", "[a]"},
        {"digits grouped", "x ", "Text=\"1234567\";Text=\"123\";Text=\"a12345b\";",
         "[1 234 567][123][a12 345b]"},
        {"short delimiter groups nothing", "x", "Text=\"1234567\";", "[1234567]"},
        {"unknown names and values are ignored", "", "Text=\"a\" Size=\"3\" Alignment=\"taMiddle\";", "[a]"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Label);
        TGridRig Rig("TZorGrid", {{"AddColumns", "Width=\"100\";"}});
        // Set before the cells, because the grouping is looked for in their stored text.
        SetPropertyText(Rig.G(), "Delimiter", Case.Delimiter);
        SetPropertyText(Rig.G(), "AddCells", Case.Cells);
        EXPECT_EQ(Rig.Texts(), Case.Texts);
    }
}

TEST(GridText, ColumnsCellsAndRowCounts) {
    TGridRig Rig("TZorGrid", {{"AddColumns", kTwoColumns}});
    TZorGridBase& G = Rig.G();
    ASSERT_EQ(G.ColCount, 2);
    EXPECT_EQ(G.ColumnList[0].Width, 100);
    EXPECT_EQ(G.ColumnList[1].Alignment, TTextAlignment::taRight);
    SetPropertyText(G, "AddCells", "Text=\"a\";Text=\"b\";Text=\"c\";Text=\"d\";Text=\"e\" Color=\"$FF\";");
    EXPECT_EQ(G.CellList.size(), 5u);
    EXPECT_EQ(G.RowCount, 2);                                    // 5 div 2
    EXPECT_EQ(G.CellList[3].Alignment, TTextAlignment::taRight); // column defaults
    EXPECT_EQ(G.CellList[4].Color, 255);
    SetPropertyText(G, "AddCells", "Text=\"f\";");
    EXPECT_EQ(G.CellList.size(), 6u);
    EXPECT_EQ(G.RowCount, 2); // 1 div 2: rows are counted per call
    // Columns changes the existing cells of the columns its items name, not their texts.
    SetPropertyText(G, "Columns", ";Color=\"7\" Alignment=\"taCenter\";Color=\"9\";");
    EXPECT_EQ(G.CellList[1].Color, 7);
    EXPECT_EQ(G.CellList[3].Alignment, TTextAlignment::taCenter);
    EXPECT_EQ(G.CellList[0].Color, 0);
    EXPECT_EQ(Rig.Texts(), "[a][b][c][d][e][f]");
    // Cells changes existing cells only.
    SetPropertyText(G, "Cells", "Text=\"A\";;Text=\"C\";" + std::string(20, ';'));
    EXPECT_EQ(Rig.Texts(), "[A][b][C][d][e][f]");
    // Reading gives back the string as it was set, not one put together from the cells.
    EXPECT_EQ(GetPropertyValue(G, "Cells").AsString(), "Text=\"A\";;Text=\"C\";" + std::string(20, ';'));
}

TEST(GridText, BadNumbersFailAndCellsNeedColumns) {
    TGridRig Rig("TZorGrid", {});
    // Without columns there is nowhere to put a cell, yet the string is kept for reading.
    SetPropertyText(Rig.G(), "AddCells", "Text=\"a\";");
    EXPECT_TRUE(Rig.G().CellList.empty());
    EXPECT_EQ(GetPropertyValue(Rig.G(), "Cells").AsString(), "Text=\"a\";");
    // The first column is complete before the second fails, and it stays. ColCount must match the
    // list even then.
    EXPECT_THROW(SetPropertyText(Rig.G(), "AddColumns", "Width=\"10\";Width=\"x\";"), std::exception);
    EXPECT_EQ(Rig.G().ColCount, 1);
    EXPECT_EQ(Rig.G().ColumnList.size(), 1u);
}

TEST(Grid, FixedRowGeometryAndClicks) {
    // Fit = (124 - 20 - 4) div 20 = 5 data rows below the header.
    TGridRig Rig("TZorGrid",
                 {{"FixedRow", "True"}, {"DivisorHeight", "4"}, {"AddColumns", "Width=\"100\";"}});
    Rig.AddRows(12);
    EXPECT_EQ(Rig.G().Fit(), 5);
    Rig.Grid().TopRow = 3;
    // The click is 30 below the top. The header and divider take 20 + 4, which leaves 6, in the
    // first data row, and TopRow 3 makes that position 3. Positions leave out the header.
    Rig.Grid().MouseDown(nullptr, TMouseButton::Left, {TShiftFlag::Left}, 20, 50); // AbsY + 30
    EXPECT_EQ(Rig.Grid().Position, 3);
    EXPECT_TRUE(Rig.Grid().Focused);
    // The header is the first row of cells and survives the clearing.
    Rig.Grid().ClearRows();
    EXPECT_EQ(Rig.G().CellList.size(), 1u);
    EXPECT_EQ(Rig.G().RowCount, 1);
    EXPECT_EQ(Rig.Texts(), "[r0]");
}

TEST(Grid, PositionQueuesOnMouseDownWithTheSoundOnlyOnAChange) {
    TGridRig Rig("TZorGrid", {{"AddColumns", "Width=\"100\";"}, {"SoundMouseDown", "Click"}});
    Rig.AddRows(10);
    // The position is 0 already, so the script is queued without the sound. The move to 2 queues
    // one entry with the sound and the script together.
    SetPropertyText(Rig.G(), "Position", "0");
    SetPropertyText(Rig.G(), "Position", "2");
    const std::vector<std::string> Expected = {"PlaySound;", "PlaySound;PlaySound;"};
    EXPECT_EQ(Rig.TakeScripts(), Expected);
}

TEST(Grid, KeysAndWheelMoveTheCursor) {
    struct TCase {
        const char* Keys;
        int32_t Position, TopRow;
    };
    // Ten rows, Fit 6 (124 div 20).
    const TCase Cases[] = {
        {"<D><D>", 2, 0},
        {"<D><D><D><D><D><D><D>", 7, 2},
        {"<E>", 9, 4},
        {"<E><H>", 0, 0},
        {"<PGDN>", 4, 4},
        {"<PGDN><PGDN>", 9, 4},
        {"<E><PGUP>", 5, 0},
        {"<U>", 0, 0},
        {"<E><U><U><U><U><U><U>", 3, 3},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Keys);
        TGridRig Rig("TZorGrid", {{"AddColumns", "Width=\"100\";"}});
        Rig.AddRows(10);
        Rig.Grid().Focused = true;
        PlayKeys(Rig.Grid(), Case.Keys);
        EXPECT_EQ(Rig.Grid().Position, Case.Position);
        EXPECT_EQ(Rig.Grid().TopRow, Case.TopRow);
    }
    TGridRig Rig("TZorGrid", {{"AddColumns", "Width=\"100\";"}});
    Rig.AddRows(10);
    bool Handled = false;
    Rig.Grid().MouseWheel(nullptr, {}, -120, {0, 0}, Handled);
    EXPECT_EQ(Rig.Grid().Position, 0); // not focused
    Rig.Grid().Focused = true;
    // Each notch moves one row; at 8 the top row is 8 - 6 + 1 = 3.
    for (int I = 0; I < 8; ++I)
        Rig.Grid().MouseWheel(nullptr, {}, -120, {0, 0}, Handled);
    EXPECT_EQ(Rig.Grid().Position, 8);
    EXPECT_EQ(Rig.Grid().TopRow, 3);
    Rig.Grid().MouseWheel(nullptr, {}, 120, {0, 0}, Handled);
    EXPECT_EQ(Rig.Grid().Position, 7);
    // Eight moves down and one up queued a script each; the notch without the focus queued none.
    EXPECT_EQ(Rig.Queued(), 9u);
}

TEST(Grid, MouseOverAndDoubleClick) {
    TGridRig Rig("TZorGrid", {{"AddColumns", "Width=\"100\";"}});
    Rig.AddRows(3);
    // (65 - 20) div 20 = 2. At x = 300 the pointer is past the right edge, 10 + 200, and no row is
    // marked.
    Rig.Grid().MouseMove(nullptr, {}, 20, 65); // third row
    EXPECT_EQ(Rig.Grid().MouseOverRow, 2);
    Rig.Grid().MouseMove(nullptr, {}, 300, 65);
    EXPECT_EQ(Rig.Grid().MouseOverRow, -1);
    Rig.Grid().MouseDown(nullptr, TMouseButton::Left, {TShiftFlag::Left, TShiftFlag::Double}, 20, 45);
    EXPECT_EQ(Rig.Grid().Position, 1);
    EXPECT_EQ(Rig.Grid().GetSelectedText(), "r1");
    // One entry: the double click does not queue the OnMouseDown script as well.
    EXPECT_EQ(Rig.TakeScripts(), std::vector<std::string>{"PlaySound;"}); // OnDblClick
}

TEST(Grid, CellReadsOutsideTheCellsGiveNothing) {
    TGridRig Rig("TZorGrid", {{"AddColumns", kTwoColumns}});
    SetPropertyText(Rig.G(), "AddCells", "Text=\"a\";Text=\"b\";Text=\"c\";");
    // Three cells in two columns. The selected text is the cell whose index is the position, so 1
    // gives "b" and not the start of the second row. The two extreme values are there for the
    // arithmetic: one more or one less would overflow.
    for (int32_t Position : {-3, 1, 2, 99, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(Position);
        Rig.Grid().Position = Position;
        Rig.Grid().TopRow = Position;
        EXPECT_EQ(Rig.Grid().GetSelectedText(), Position == 1 ? "b" : Position == 2 ? "c" : "");
        // Draw and KeyDown have no expected result; they must just return with such positions.
        Rig.Grid().Draw("");
        uint16_t Key = VK_DOWN;
        Rig.Grid().Focused = true;
        Rig.Grid().KeyDown(nullptr, Key, {});
    }
}

TEST(Grid, DrawsCursorHeaderAndRows) {
    TGridRig Rig("TZorGrid", {{"FixedRow", "True"},
                              {"DivisorHeight", "4"},
                              {"CursorPicture", "Cur"},
                              {"NotActiveCursorAlpha", "100"},
                              {"FixedColor", "5"},
                              {"AddColumns", kTwoColumns}});
    Rig.Graphic->Sizes["Cur"] = {200, 10};
    SetPropertyText(Rig.G(), "AddCells", "Text=\"H\";Text=\"I\";Text=\"a\";Text=\"b\" Color=\"3\";");
    Rig.Graphic->Take();
    Rig.G().Draw("");
    // The cursor is drawn first so that the text lies over it, with alpha 100 as the grid is not
    // focused. A glyph's box is (code - 32) x 10, so H is 400. In the second column a character of
    // 10 starts at 110 + 50 - 10 = 150. Data rows begin at 20 + 20 + 4 = 44.
    const std::vector<std::string> Expected = {
        "Draw(Cur,10,49,,100)", // (0 - 0 + 1) x 20 + 4 + (20 - 10) div 2 below the top
        "Glyph(FixedPic,400,10,20,5,255,255)",
        "Glyph(FixedPic,410,150,20,5,255,255)", // header, right aligned
        "Glyph(FixedPic,650,10,44,0,255,255)",
        "Glyph(FixedPic,660,150,44,3,255,255)",
    };
    EXPECT_EQ(Rig.Graphic->Take(), Expected);
}

TEST(GridPlus, PositionIsClampedAndKeysScroll) {
    TGridRig Rig("TZorGridPlus", {{"Height", "200"}, {"AddColumns", "Width=\"100\";"}});
    Rig.AddRows(500);
    // 200 div 20 = 10 rows fit, so the last position that still fills the grid is 500 - 10 = 490.
    for (const auto& [Value, Expected] : {std::pair{"-5", 0}, {"600", 490}, {"17", 17}}) {
        SetPropertyText(Rig.G(), "Position", Value);
        EXPECT_EQ(Rig.Plus().Position, Expected) << Value;
    }
    Rig.Plus().Focused = true;
    // Home gives 0 and two steps down 2. A page is one row less than fits, 10 - 1 = 9, so that one
    // row stays in view: 11.
    PlayKeys(Rig.Plus(), "<H><D><D><PGDN>");
    EXPECT_EQ(Rig.Plus().Position, 11);
    PlayKeys(Rig.Plus(), "<E>");
    EXPECT_EQ(Rig.Plus().Position, 490);
    // The mouse neither focuses nor highlights.
    Rig.Plus().Focused = false;
    Rig.Plus().MouseDown(nullptr, TMouseButton::Left, {TShiftFlag::Left}, 20, 30);
    Rig.Plus().MouseMove(nullptr, {}, 20, 30);
    EXPECT_FALSE(Rig.Plus().Focused);
    EXPECT_EQ(Rig.Plus().MouseOverRow, -1);
}

TEST(GridPlus, ALinkedScrollBarFollowsAndDrives) {
    TGridRig Rig("TZorGridPlus", {{"Height", "100"}, {"AddColumns", "Width=\"100\";"}});
    Rig.Graphic->Sizes["PBar"] = {16, 10};
    Rig.LoadText(Obj("TZorSliderPlus", {{"Name", "W_P"},
                                        {"ParentName", "W"},
                                        {"Left", "300"},
                                        {"Width", "20"},
                                        {"Height", "100"},
                                        {"BarPicture", "PBar"},
                                        {"BarMinHeight", "20"},
                                        {"Orientation", "trVertical"},
                                        {"Visible", "True"}}));
    Rig.Engine.RefreshForms();
    SetPropertyText(Rig.G(), "LinkedObjectName", "W_P");
    auto& Bar = Rig.Get<TZorSliderPlus>("W_P");
    ASSERT_EQ(Rig.Plus().Slider, &Bar);
    Rig.AddRows(30);
    // Brings the slider up to date with the new rows: 100 div 20 = 5 visible of 30.
    Rig.G().Refresh();
    EXPECT_EQ(Rig.Plus().VisibleRows, 5);
    EXPECT_EQ(Bar.PageSize, 5);
    EXPECT_EQ(Bar.Max, 30);
    // The link works both ways: moving the slider scrolls the grid, and setting the grid's
    // position moves the slider. 25 is the last position, 30 - 5.
    Bar.SetPosition(4);
    EXPECT_EQ(Rig.Plus().Position, 4);
    SetPropertyText(Rig.G(), "Position", "25");
    EXPECT_EQ(Bar.Position, 25);
    // A slider that goes away leaves the grid unlinked.
    Rig.Engine.DeleteObject("W_P");
    // Bar must not be used from here on. The grid has to drop its pointer, or the next change of
    // position would reach for a slider that is gone.
    EXPECT_EQ(Rig.Plus().Slider, nullptr);
    SetPropertyText(Rig.G(), "Position", "3");
}

} // namespace
