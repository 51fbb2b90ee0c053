/*
 * Shows the pages of the dialog table as GTK windows with fixed control positions, and serves the
 * layer's calls by page handle and control id. CreatePage turns a template into widgets, each
 * backed by a record that keeps its text, font and state. Signal handlers get pointers to these
 * records and pass clicks, Escape and the close box on as commands, which the program fetches with
 * TakeCommand. GTK handles events only while PumpNative or a dialog's own loop runs, so the
 * program has to keep pumping. Page texts arrive in the code page and become UTF-8 where they
 * enter GTK.
 */
#include "uninstall/GtkDialogs.h"

#include "platform/os/CodePage.h"
#include "platform/os/Files.h"
#include "uninstall/SystemLayer.h"
#include "uninstall/UninstallPictures.h"
#include "uninstall/qxUtils.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>

// The division drops the fraction: 100 units give 150 pixels, 5 units give 7.
int DialogUnitsToPixelsX(int Units) {
    return Units * 3 / 2;
}

// Vertical units scale by 13/8, so 8 units give 13 pixels and 14 units give 22 (22.75 cut).
int DialogUnitsToPixelsY(int Units) {
    return Units * 13 / 8;
}

// The record behind one widget. Signal handlers hold its address, so it lives on the heap and must
// stay until the widget is destroyed. The widget itself belongs to the page's window.
struct TGtkControl {
    TControlTemplate Template;
    TGtkPage* Page = nullptr;
    GtkWidget* Widget = nullptr;
    std::string Text; // in the code page
    TLogFont Font;
    uint32_t Color = 0;
    std::string Picture;
    bool Visible = true;
    int Min = 0, Max = 100, Pos = 0;
    // Set for progress bars only and owned by this record; ReleasePage drops the reference.
    GtkCssProvider* Css = nullptr;
};

// One window with its control records. The handlers for closing and for keys hold its address, so
// it too must neither move nor go before the window does.
struct TGtkPage {
    TGtkDialogs* Layer = nullptr;
    TWindow Handle = 0;
    std::string Name;
    GtkWidget* Window = nullptr;
    GtkWidget* Fixed = nullptr;
    GtkWidget* NoRadio = nullptr; // the hidden member of the radio group: none checked
    // The control FocusItem chose, kept so that ShowPage can give it the focus once the window is
    // up.
    int Focus = 0;
    // Raised by OnDraw for each control painted; WaitUntilDrawn watches it for a change.
    int Draws = 0;
    std::map<int, std::unique_ptr<TGtkControl>> Controls;
};

namespace {

std::string ToUtf8(const std::string& Text) {
    return CodePageToUtf8(Text);
}

// The pictures as cairo surfaces, made once.
cairo_surface_t* PictureSurface(const std::string& Name) {
    // The map is kept until the program ends, so callers borrow a surface and must not release it.
    static std::map<std::string, cairo_surface_t*>* Made = new std::map<std::string, cairo_surface_t*>();
    auto Found = Made->find(Name);
    if (Found != Made->end()) {
        return Found->second;
    }
    const TPicture Picture = MakePicture(Name);
    // A picture without pixels still gets a surface of one by one, which stays transparent.
    cairo_surface_t* Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(Picture.Width, 1),
                                                          std::max(Picture.Height, 1));
    // Cairo wants a flush before its pixels are written directly and a dirty mark afterwards;
    // otherwise it may go on using stale data.
    cairo_surface_flush(Surface);
    unsigned char* Data = cairo_image_surface_get_data(Surface);
    const int Stride = cairo_image_surface_get_stride(Surface);
    for (int Y = 0; Y < Picture.Height; ++Y) {
        // Rows are found by the stride, which may be larger than four bytes times the width.
        auto* Row = reinterpret_cast<uint32_t*>(Data + Y * Stride);
        for (int X = 0; X < Picture.Width; ++X) {
            const uint32_t P = Picture.At(X, Y);
            const uint32_t A = P >> 24;
            // Cairo's ARGB32 holds colours already multiplied by alpha. Adding 127 rounds to the
            // nearest value: 201 at alpha 128 gives 25855 / 255 = 101, where plain division would
            // give 100.
            auto Premultiplied = [A](uint32_t C) { return (C * A + 127) / 255; };
            Row[X] = A << 24 | Premultiplied((P >> 16) & 0xFF) << 16 | Premultiplied((P >> 8) & 0xFF) << 8 |
                     Premultiplied(P & 0xFF);
        }
    }
    cairo_surface_mark_dirty(Surface);
    (*Made)[Name] = Surface;
    return Surface;
}

GdkPixbuf* PicturePixbuf(const std::string& Name) {
    cairo_surface_t* Surface = PictureSurface(Name);
    // This makes a new pixbuf, and the caller owns the reference and must release it.
    return gdk_pixbuf_get_from_surface(Surface, 0, 0, cairo_image_surface_get_width(Surface),
                                       cairo_image_surface_get_height(Surface));
}

void SetSourceColor(cairo_t* Cr, uint32_t Color) {
    // Red sits in the lowest byte, so 0x0000FF becomes (1, 0, 0), pure red.
    cairo_set_source_rgb(Cr, (Color & 0xFF) / 255.0, ((Color >> 8) & 0xFF) / 255.0,
                         ((Color >> 16) & 0xFF) / 255.0);
}

// The page's own font: 8 points of the dialog face.
TLogFont PageFont() {
    TLogFont Font;
    // At 96 dots per inch 8 points are 10.67 pixels, rounded to 11. FontDescription ignores the
    // minus sign.
    Font.Height = -11;
    Font.FaceName = "MS Sans Serif";
    return Font;
}

PangoFontDescription* FontDescription(const TLogFont& Font) {
    PangoFontDescription* Description = pango_font_description_new();
    // Pango tries the families in order, so Sans steps in when the face is not installed.
    pango_font_description_set_family(Description, (ToUtf8(Font.FaceName) + ",Sans").c_str());
    // An absolute size is in pixels times PANGO_SCALE, so a height of -11 stays 11 pixels whatever
    // the screen resolution.
    pango_font_description_set_absolute_size(Description, std::abs(Font.Height) * PANGO_SCALE);
    pango_font_description_set_weight(Description,
                                      Font.Weight >= 700 ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(Description, Font.Italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return Description;
}

// The control's window text in its font and colour, on a transparent background inside
// its rectangle, without mnemonic processing; word-wrapped or kept on one line.
void DrawTitleText(cairo_t* Cr, const TGtkControl& Control, bool WordWrap, bool Ellipsis) {
    const int Width = gtk_widget_get_allocated_width(Control.Widget);
    const int Height = gtk_widget_get_allocated_height(Control.Widget);
    // The clip cuts off text that runs past the control's rectangle, which the layout alone would
    // let through.
    cairo_rectangle(Cr, 0, 0, Width, Height);
    cairo_clip(Cr);
    PangoLayout* Layout = pango_cairo_create_layout(Cr);
    PangoFontDescription* Description = FontDescription(Control.Font);
    pango_layout_set_font_description(Layout, Description);
    pango_font_description_free(Description);
    PangoAttrList* Attributes = pango_attr_list_new();
    if (Control.Font.Underline) {
        pango_attr_list_insert(Attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    }
    if (Control.Font.StrikeOut) {
        pango_attr_list_insert(Attributes, pango_attr_strikethrough_new(TRUE));
    }
    pango_layout_set_attributes(Layout, Attributes);
    pango_attr_list_unref(Attributes);
    pango_layout_set_text(Layout, ToUtf8(Control.Text).c_str(), -1);
    pango_layout_set_width(Layout, Width * PANGO_SCALE);
    // Cutting in the middle keeps both ends of a long line readable, such as the drive and the
    // file name of a path. Single-paragraph mode keeps a line break in the text from starting a
    // second line.
    if (Ellipsis) {
        pango_layout_set_ellipsize(Layout, PANGO_ELLIPSIZE_MIDDLE);
        pango_layout_set_single_paragraph_mode(Layout, TRUE);
    } else if (WordWrap) {
        pango_layout_set_wrap(Layout, PANGO_WRAP_WORD_CHAR);
    } else {
        // A width of -1 removes the limit set above, so the text is not wrapped at that width and
        // the clip cuts what is too long.
        pango_layout_set_width(Layout, -1);
    }
    SetSourceColor(Cr, Control.Color);
    pango_cairo_show_layout(Cr, Layout);
    g_object_unref(Layout);
}

// The banner: white, then the picture at the top left, cut to the control.
void DrawBanner(cairo_t* Cr, const TGtkControl& Control) {
    cairo_set_source_rgb(Cr, 1, 1, 1);
    cairo_paint(Cr);
    // Without a picture name the banner stays white.
    if (!Control.Picture.empty()) {
        cairo_set_source_surface(Cr, PictureSurface(Control.Picture), 0, 0);
        cairo_paint(Cr);
    }
}

// Paints the control kinds that MakeWidget builds as drawing areas. Text, font, colour and picture
// are read from the record at each draw, so a setter needs only to store its value and queue a
// redraw.
gboolean OnDraw(GtkWidget*, cairo_t* Cr, gpointer Data) {
    auto* Control = static_cast<TGtkControl*>(Data);
    ++Control->Page->Draws;
    switch (Control->Template.Kind) {
    case TControlKind::Banner:
        DrawBanner(Cr, *Control);
        break;
    case TControlKind::Title:
        DrawTitleText(Cr, *Control, false, false);
        break;
    case TControlKind::StatusLine:
        DrawTitleText(Cr, *Control, false, true);
        break;
    // Subtitles and plain texts wrap at words.
    default:
        DrawTitleText(Cr, *Control, true, false);
        break;
    }
    return FALSE;
}

// Runs inside the pump, so it only passes the button's id on; the program acts when it takes the
// command.
void OnClicked(GtkButton*, gpointer Data) {
    auto* Control = static_cast<TGtkControl*>(Data);
    Control->Page->Layer->GiveCommand(Control->Page->Handle, Control->Template.Id);
}

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer Data) {
    auto* Page = static_cast<TGtkPage*>(Data);
    Page->Layer->GiveCommand(Page->Handle, IdCancel);
    // TRUE keeps GTK from destroying the window, whose records would still point at it.
    return TRUE; // the program decides when the page goes
}

gboolean OnKey(GtkWidget*, GdkEventKey* Event, gpointer Data) {
    auto* Page = static_cast<TGtkPage*>(Data);
    if (Event->keyval == GDK_KEY_Escape) {
        Page->Layer->GiveCommand(Page->Handle, IdCancel);
        return TRUE;
    }
    // FALSE passes other keys on to GTK, which needs them for typing, mnemonics and Enter on the
    // default button.
    return FALSE;
}

void ApplyProgressColor(TGtkControl& Control) {
    const uint32_t C = Control.Color;
    char Css[400];
    // The theme may paint the bar with an image that would hide the colour, so the image is turned
    // off. The colour's bytes are swapped for CSS: 0x996633 comes out as #336699.
    std::snprintf(Css, sizeof Css,
                  "progressbar trough { min-height: %dpx; }"
                  "progressbar progress { min-height: %dpx; background-image: none;"
                  " background-color: #%02X%02X%02X; border-color: #%02X%02X%02X; }",
                  Control.Template.Height, Control.Template.Height, C & 0xFF, (C >> 8) & 0xFF,
                  (C >> 16) & 0xFF, C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF);
    gtk_css_provider_load_from_data(Control.Css, Css, -1, nullptr);
}

// Builds the widget for one control. Group carries the radio group from one call to the next, so
// the radio buttons of a page exclude each other. Texts are empty here and arrive later through
// SetItemText.
GtkWidget* MakeWidget(TGtkControl& Control, GSList*& Group) {
    const TControlTemplate& T = Control.Template;
    GtkWidget* Widget = nullptr;
    switch (T.Kind) {
    case TControlKind::Banner:
    case TControlKind::Title:
    case TControlKind::Subtitle:
    case TControlKind::Text:
    case TControlKind::StatusLine:
        Widget = gtk_drawing_area_new();
        g_signal_connect(Widget, "draw", G_CALLBACK(OnDraw), &Control);
        break;
    case TControlKind::EtchedLine:
        Widget = gtk_separator_new(GTK_ORIENTATION_HORIZONTAL);
        break;
    case TControlKind::Button:
    case TControlKind::DefaultButton:
        Widget = gtk_button_new_with_mnemonic("");
        g_signal_connect(Widget, "clicked", G_CALLBACK(OnClicked), &Control);
        // GTK accepts a widget as the window's default only if it is marked so first; CreatePage
        // makes it the default afterwards.
        if (T.Kind == TControlKind::DefaultButton) {
            gtk_widget_set_can_default(Widget, TRUE);
        }
        break;
    case TControlKind::Radio:
        Widget = gtk_radio_button_new_with_mnemonic(Group, "");
        // The list's head changes when a button joins, so it is read again for the next one.
        Group = gtk_radio_button_get_group(GTK_RADIO_BUTTON(Widget));
        break;
    case TControlKind::Edit:
    case TControlKind::ReadOnlyEdit:
        Widget = gtk_entry_new();
        // Enter in an entry presses the page's default button.
        gtk_entry_set_activates_default(GTK_ENTRY(Widget), TRUE);
        gtk_editable_set_editable(GTK_EDITABLE(Widget), T.Kind == TControlKind::Edit);
        break;
    case TControlKind::StepMark: {
        // Step marks come in pairs: an even id is the running mark, the odd id after it the
        // finished one. ShowItem relies on the same rule.
        GdkPixbuf* Mark = PicturePixbuf(T.Id % 2 == 0 ? "STATEPROGRESS" : "STATEFINISHED");
        Widget = gtk_image_new_from_pixbuf(Mark);
        // The image widget holds its own reference.
        g_object_unref(Mark);
        break;
    }
    case TControlKind::ProgressBar:
        Widget = gtk_progress_bar_new();
        // The provider goes on this bar's own style context, not on the screen, so each bar can
        // have its own colour.
        Control.Css = gtk_css_provider_new();
        gtk_style_context_add_provider(gtk_widget_get_style_context(Widget), GTK_STYLE_PROVIDER(Control.Css),
                                       GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        break;
    }
    return Widget;
}

// The pages' controls in the 8-point size the dialog table was laid out for, with small
// paddings so that they fit their rectangles.
void InstallPageStyle() {
    // The rules are added for the whole screen, so once is enough; adding them with each page
    // would pile up equal providers. The class in the selectors limits them to this layer's pages.
    static bool Installed = false;
    if (Installed) {
        return;
    }
    Installed = true;
    GtkCssProvider* Css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(
        Css,
        ".zor-page button, .zor-page entry, .zor-page radiobutton, .zor-page label {"
        " font-size: 11px; }"
        ".zor-page button { padding: 1px 4px; min-height: 0; }"
        ".zor-page entry { padding: 1px 4px; min-height: 0; }",
        -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(Css),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(Css);
}

// The page's window with its controls, styles and the hidden radio button.
void ReleasePage(TGtkPage& Page) {
    for (auto& [Id, Control] : Page.Controls) {
        // Only progress bars have a provider of their own.
        if (Control->Css) {
            g_object_unref(Control->Css);
        }
    }
    // The hidden radio button sits in no container, so destroying the window would not reach it.
    // The unref pairs with the ref_sink in CreatePage.
    if (Page.NoRadio) {
        gtk_widget_destroy(Page.NoRadio);
        g_object_unref(Page.NoRadio);
    }
    // Takes the child widgets along. It has to happen before the records are erased, because the
    // signal handlers still point at them.
    gtk_widget_destroy(Page.Window);
}

} // namespace

TGtkDialogs::TGtkDialogs() = default;

TGtkDialogs::~TGtkDialogs() {
    for (auto& [Handle, Page] : Pages) {
        ReleasePage(*Page);
    }
    Pages.clear();
    if (MainWidget) {
        gtk_widget_destroy(static_cast<GtkWidget*>(MainWidget));
    }
    // Works off the events left by the destroyed windows, so that they really leave the screen.
    PumpNative();
}

TWindow TGtkDialogs::CreateMainWindow() {
    GtkWidget* Window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    if (!Window) {
        return 0;
    }
    GdkPixbuf* Icon = PicturePixbuf("MAINICON");
    // Windows without an icon of their own, such as message boxes, take this one.
    gtk_window_set_default_icon(Icon);
    g_object_unref(Icon);
    MainWidget = Window;
    // Pages draw on the same counter, so a handle never stands for both a page and the main
    // window.
    MainHandle = NextHandle++;
    return MainHandle;
}

void TGtkDialogs::ShowMainWindow(TWindow) {
    // The pages carry the task-bar entries here; the hidden main window only names the
    // program there.
    const gchar* Title = MainWidget ? gtk_window_get_title(GTK_WINDOW(MainWidget)) : nullptr;
    // The title comes from an earlier SetCaption on the main window; without one the application
    // name is left alone.
    if (Title && *Title) {
        g_set_application_name(Title);
    }
}

void* TGtkDialogs::WindowOf(TWindow Owner) {
    // The main window is not among the pages, so a page or box owned by it gets no parent window.
    if (TGtkPage* Page = Find(Owner)) {
        return Page->Window;
    }
    return nullptr;
}

// Builds a page and all its controls, but leaves the window hidden, so that texts, fonts and
// states can be set before ShowPage.
TWindow TGtkDialogs::CreatePage(const TPageTemplate& Template, TWindow Owner, bool Modal) {
    auto Page = std::make_unique<TGtkPage>();
    Page->Layer = this;
    Page->Handle = NextHandle++;
    Page->Name = Template.Name;
    Page->Window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* Window = GTK_WINDOW(Page->Window);
    // The controls have fixed positions and would not follow a change of size.
    gtk_window_set_resizable(Window, FALSE);
    gtk_window_set_position(Window, GTK_WIN_POS_CENTER);
    if (GtkWidget* OwnerWindow = static_cast<GtkWidget*>(WindowOf(Owner))) {
        gtk_window_set_transient_for(Window, GTK_WINDOW(OwnerWindow));
    }
    gtk_window_set_modal(Window, Modal);
    InstallPageStyle();
    gtk_style_context_add_class(gtk_widget_get_style_context(Page->Window), "zor-page");
    Page->Fixed = gtk_fixed_new();
    gtk_widget_set_size_request(Page->Fixed, DialogUnitsToPixelsX(Template.Width),
                                DialogUnitsToPixelsY(Template.Height));
    gtk_container_add(GTK_CONTAINER(Page->Window), Page->Fixed);
    // The raw pointer stays good when the page moves into Pages below, because only the unique_ptr
    // moves and not the page.
    g_signal_connect(Page->Window, "delete-event", G_CALLBACK(OnDelete), Page.get());
    g_signal_connect(Page->Window, "key-press-event", G_CALLBACK(OnKey), Page.get());
    GSList* Group = nullptr;
    for (const TControlTemplate& Each : Template.Controls) {
        // One member of a GTK radio group is always active. A hidden button made first takes that
        // place, so no visible one starts out checked, and CheckItem can use it to clear the
        // choice.
        if (Each.Kind == TControlKind::Radio && !Page->NoRadio) {
            Page->NoRadio = gtk_radio_button_new(nullptr);
            // No container takes ownership of this button, so the page holds the reference itself.
            g_object_ref_sink(Page->NoRadio);
            Group = gtk_radio_button_get_group(GTK_RADIO_BUTTON(Page->NoRadio));
        }
        auto Control = std::make_unique<TGtkControl>();
        Control->Template = Each;
        Control->Page = Page.get();
        Control->Font = PageFont();
        Control->Widget = MakeWidget(*Control, Group);
        // At least two pixels high: a line of 1 unit would come out as 1 pixel, too thin for a
        // separator.
        gtk_widget_set_size_request(Control->Widget, DialogUnitsToPixelsX(Each.Width),
                                    std::max(DialogUnitsToPixelsY(Each.Height), 2));
        gtk_fixed_put(GTK_FIXED(Page->Fixed), Control->Widget, DialogUnitsToPixelsX(Each.X),
                      DialogUnitsToPixelsY(Each.Y));
        gtk_widget_show(Control->Widget);
        if (Each.Kind == TControlKind::DefaultButton) {
            gtk_window_set_default(Window, Control->Widget);
        }
        Page->Controls[Each.Id] = std::move(Control);
    }
    gtk_widget_show(Page->Fixed);
    const TWindow Handle = Page->Handle;
    Pages[Handle] = std::move(Page);
    return Handle;
}

// Presents the window and then applies the focus that FocusItem stored while the page was hidden.
void TGtkDialogs::ShowPage(TWindow Handle) {
    TGtkPage* Page = Find(Handle);
    if (!Page) {
        return;
    }
    GdkPixbuf* Icon = PicturePixbuf("MAINICON");
    gtk_window_set_icon(GTK_WINDOW(Page->Window), Icon);
    g_object_unref(Icon);
    gtk_window_present(GTK_WINDOW(Page->Window));
    // An id the page does not have leaves the focus to GTK.
    if (Page->Controls.count(Page->Focus)) {
        gtk_widget_grab_focus(Page->Controls[Page->Focus]->Widget);
    }
}

void TGtkDialogs::DestroyPage(TWindow Handle) {
    auto Found = Pages.find(Handle);
    // An unknown handle is ignored, so destroying a page twice does nothing the second time.
    if (Found == Pages.end()) {
        return;
    }
    // The page's fonts and styles go with it.
    ReleasePage(*Found->second);
    Pages.erase(Found);
}

void TGtkDialogs::SetCaption(TWindow Window, const std::string& Text) {
    if (TGtkPage* Page = Find(Window)) {
        // The main window is tried only when no page has the handle. Its title is stored for
        // ShowMainWindow to use.
        gtk_window_set_title(GTK_WINDOW(Page->Window), ToUtf8(Text).c_str());
    } else if (Window == MainHandle && MainWidget) {
        gtk_window_set_title(GTK_WINDOW(MainWidget), ToUtf8(Text).c_str());
    }
}

void TGtkDialogs::SetItemText(TWindow Handle, int Id, const std::string& Text) {
    TGtkPage* Page = Find(Handle);
    if (!Page || !Page->Controls.count(Id)) {
        return;
    }
    TGtkControl& Control = *Page->Controls[Id];
    // Kept in the code page, ampersands included; OnDraw and GetItemText read it from here.
    Control.Text = Text;
    switch (Control.Template.Kind) {
    case TControlKind::Button:
    case TControlKind::DefaultButton:
    case TControlKind::Radio:
        // The label marks its access key with an ampersand, which GTK expects as an underscore.
        gtk_button_set_label(GTK_BUTTON(Control.Widget), GtkMnemonicText(ToUtf8(Text)).c_str());
        gtk_button_set_use_underline(GTK_BUTTON(Control.Widget), TRUE);
        // A text too long for the control is cut, so the control keeps its size.
        if (GtkWidget* Label = gtk_bin_get_child(GTK_BIN(Control.Widget)); Label && GTK_IS_LABEL(Label)) {
            gtk_label_set_ellipsize(GTK_LABEL(Label), PANGO_ELLIPSIZE_END);
            // Asking for one character's width keeps a long label from widening the button, so the
            // size request from the template decides.
            gtk_label_set_max_width_chars(GTK_LABEL(Label), 1);
        }
        break;
    case TControlKind::Edit:
    case TControlKind::ReadOnlyEdit:
        gtk_entry_set_text(GTK_ENTRY(Control.Widget), ToUtf8(Text).c_str());
        break;
    default:
        // Drawn controls pick up the new text at their next draw.
        gtk_widget_queue_draw(Control.Widget);
        break;
    }
}

std::string TGtkDialogs::GetItemText(TWindow Handle, int Id) {
    TGtkPage* Page = Find(Handle);
    if (!Page || !Page->Controls.count(Id)) {
        return std::string();
    }
    TGtkControl& Control = *Page->Controls[Id];
    // The user may have typed into an entry, so its text is read from the widget, not from the
    // record.
    if (Control.Template.Kind == TControlKind::Edit || Control.Template.Kind == TControlKind::ReadOnlyEdit) {
        return Utf8ToCodePage(gtk_entry_get_text(GTK_ENTRY(Control.Widget)));
    }
    return Control.Text;
}

void TGtkDialogs::SelectItemText(TWindow Handle, int Id) {
    TGtkPage* Page = Find(Handle);
    // The end position -1 stands for the end of the text.
    if (Page && Page->Controls.count(Id) && GTK_IS_EDITABLE(Page->Controls[Id]->Widget)) {
        gtk_editable_select_region(GTK_EDITABLE(Page->Controls[Id]->Widget), 0, -1);
    }
}

void TGtkDialogs::EnableItem(TWindow Handle, int Id, bool Enabled) {
    TGtkPage* Page = Find(Handle);
    if (Page && Page->Controls.count(Id)) {
        gtk_widget_set_sensitive(Page->Controls[Id]->Widget, Enabled);
    }
}

void TGtkDialogs::ShowItem(TWindow Handle, int Id, bool Visible) {
    TGtkPage* Page = Find(Handle);
    if (!Page || !Page->Controls.count(Id)) {
        return;
    }
    TGtkControl& Control = *Page->Controls[Id];
    Control.Visible = Visible;
    gtk_widget_set_visible(Control.Widget, Visible);
    // A finished step's mark stands where its running mark stood.
    if (Control.Template.Kind == TControlKind::StepMark && Visible && Id % 2 == 1 &&
        Page->Controls.count(Id - 1)) {
        // Showing mark 11 hides mark 10, for example. Hiding 11 again does not bring 10 back.
        gtk_widget_set_visible(Page->Controls[Id - 1]->Widget, FALSE);
    }
}

void TGtkDialogs::CheckItem(TWindow Handle, int Id, bool Checked) {
    TGtkPage* Page = Find(Handle);
    if (!Page || !Page->Controls.count(Id)) {
        return;
    }
    GtkWidget* Widget = Page->Controls[Id]->Widget;
    if (Checked) {
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(Widget), TRUE);
    } else if (gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(Widget)) && Page->NoRadio) {
        // An active radio button cannot simply be switched off, as its group needs an active
        // member. Activating the hidden one clears the visible choice.
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(Page->NoRadio), TRUE);
    }
}

// When the hidden radio button is active, every visible one of the group reads as unchecked.
// Unknown pages or ids and controls that cannot be checked also give false.
bool TGtkDialogs::IsItemChecked(TWindow Handle, int Id) {
    TGtkPage* Page = Find(Handle);
    return Page && Page->Controls.count(Id) && GTK_IS_TOGGLE_BUTTON(Page->Controls[Id]->Widget) &&
           gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(Page->Controls[Id]->Widget));
}

void TGtkDialogs::FocusItem(TWindow Handle, int Id) {
    TGtkPage* Page = Find(Handle);
    if (!Page || !Page->Controls.count(Id)) {
        return;
    }
    Page->Focus = Id;
    // A window not yet on screen gets its focus in ShowPage instead.
    if (gtk_widget_get_visible(Page->Window)) {
        gtk_widget_grab_focus(Page->Controls[Id]->Widget);
    }
}

// The font shows only on controls that OnDraw paints; buttons and entries keep the style from
// InstallPageStyle.
void TGtkDialogs::SetItemFont(TWindow Handle, int Id, const TLogFont& Font, uint32_t Color) {
    TGtkPage* Page = Find(Handle);
    if (Page && Page->Controls.count(Id)) {
        Page->Controls[Id]->Font = Font;
        Page->Controls[Id]->Color = Color;
        gtk_widget_queue_draw(Page->Controls[Id]->Widget);
    }
}

void TGtkDialogs::SetItemPicture(TWindow Handle, int Id, const std::string& Picture) {
    TGtkPage* Page = Find(Handle);
    if (Page && Page->Controls.count(Id)) {
        // Only the name is stored; DrawBanner looks the picture up when it paints.
        Page->Controls[Id]->Picture = Picture;
        gtk_widget_queue_draw(Page->Controls[Id]->Widget);
    }
}

void TGtkDialogs::SetProgressColor(TWindow Handle, int Id, uint32_t Color) {
    TGtkPage* Page = Find(Handle);
    // A control without a provider is not a progress bar and is skipped.
    if (Page && Page->Controls.count(Id) && Page->Controls[Id]->Css) {
        Page->Controls[Id]->Color = Color;
        ApplyProgressColor(*Page->Controls[Id]);
    }
}

void TGtkDialogs::SetProgressRange(TWindow Handle, int Id, int Min, int Max) {
    TGtkPage* Page = Find(Handle);
    if (Page && Page->Controls.count(Id)) {
        Page->Controls[Id]->Min = Min;
        Page->Controls[Id]->Max = Max;
        // Setting the old position again fits it to the new range: position 80 in a new range of 0
        // to 50 becomes 50.
        SetProgressPos(Handle, Id, Page->Controls[Id]->Pos);
    }
}

void TGtkDialogs::SetProgressPos(TWindow Handle, int Id, int Pos) {
    TGtkPage* Page = Find(Handle);
    if (!Page || !Page->Controls.count(Id) || !GTK_IS_PROGRESS_BAR(Page->Controls[Id]->Widget)) {
        return;
    }
    TGtkControl& Control = *Page->Controls[Id];
    // Min must not be above Max, as std::clamp requires.
    Control.Pos = std::clamp(Pos, Control.Min, Control.Max);
    // GTK takes a fraction from 0 to 1: position 50 in a range of 0 to 200 gives 0.25. An empty
    // range uses a span of 1, which avoids dividing by zero and shows an empty bar.
    const double Span = Control.Max > Control.Min ? Control.Max - Control.Min : 1;
    gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(Control.Widget), (Control.Pos - Control.Min) / Span);
}

// Hands out commands oldest first, for whichever page they came from. One from a page destroyed
// since then can still be in the queue, so callers compare the handle.
bool TGtkDialogs::TakeCommand(TPageCommand& Command) {
    if (Commands.empty()) {
        return false;
    }
    Command = Commands.front();
    Commands.pop_front();
    return true;
}

void TGtkDialogs::PumpNative() {
    // Runs the waiting events and returns without blocking. The click, close and key handlers are
    // called from in here.
    while (gtk_events_pending()) {
        gtk_main_iteration_do(FALSE);
    }
}

int TGtkDialogs::ShowMessageBoxHere(TWindow Owner, const std::string& Caption, const std::string& Text,
                                    uint32_t Flags) {
    // Only the icon bits of the flags are used; the box has an OK button whatever the others ask
    // for.
    const uint32_t Icon = Flags & 0xF0;
    const char* Sign = Icon == MbIconHand          ? "ERRORICON"
                       : Icon == MbIconQuestion    ? "QUESTIONICON"
                       : Icon == MbIconExclamation ? "WARNINGICON"
                       : Icon == MbIconAsterisk    ? "INFOICON"
                                                   : nullptr;
    const GtkMessageType Type = Icon == MbIconHand          ? GTK_MESSAGE_ERROR
                                : Icon == MbIconQuestion    ? GTK_MESSAGE_QUESTION
                                : Icon == MbIconExclamation ? GTK_MESSAGE_WARNING
                                : Icon == MbIconAsterisk    ? GTK_MESSAGE_INFO
                                                            : GTK_MESSAGE_OTHER;
    // The text goes through "%s" so that a percent sign in it is not taken as a format.
    GtkWidget* Box = gtk_message_dialog_new(static_cast<GtkWindow*>(WindowOf(Owner)), GTK_DIALOG_MODAL, Type,
                                            GTK_BUTTONS_OK, "%s", ToUtf8(Text).c_str());
    gtk_window_set_title(GTK_WINDOW(Box), ToUtf8(Caption).c_str());
    gtk_window_set_position(GTK_WINDOW(Box), GTK_WIN_POS_CENTER);
    // GTK draws no sign of its own on a message box: ours stands left of the text.
    GtkWidget* Row = gtk_widget_get_parent(gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(Box)));
    // If GTK's box is laid out differently from what is expected, the message still appears, only
    // without the sign.
    if (Sign && Row && GTK_IS_BOX(Row)) {
        GdkPixbuf* Picture = PicturePixbuf(Sign);
        GtkWidget* Image = gtk_image_new_from_pixbuf(Picture);
        g_object_unref(Picture);
        gtk_widget_set_valign(Image, GTK_ALIGN_START);
        gtk_box_pack_start(GTK_BOX(Row), Image, FALSE, FALSE, 0);
        // Packing puts the image last, so it is moved to the front.
        gtk_box_reorder_child(GTK_BOX(Row), Image, 0);
        gtk_widget_show(Image);
    }
    // GTK runs its own loop here until the box closes. That loop does not serve the layer's queue,
    // so calls from other threads wait until then.
    gtk_dialog_run(GTK_DIALOG(Box));
    gtk_widget_destroy(Box);
    // Escape and the close box end up here as well and count as OK.
    return 1; // OK
}

// Folder gives the starting place and receives the choice. On Cancel it stays unchanged and the
// result is false.
bool TGtkDialogs::BrowseForFolderHere(TWindow Owner, const std::string& Caption, const std::string& Prompt,
                                      std::string& Folder) {
    GtkWidget* Chooser =
        gtk_file_chooser_dialog_new(ToUtf8(Caption).c_str(), static_cast<GtkWindow*>(WindowOf(Owner)),
                                    GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "Cancel", GTK_RESPONSE_CANCEL,
                                    "OK", GTK_RESPONSE_ACCEPT, nullptr);
    GtkWidget* Label = gtk_label_new(ToUtf8(Prompt).c_str());
    gtk_label_set_line_wrap(GTK_LABEL(Label), TRUE);
    gtk_file_chooser_set_extra_widget(GTK_FILE_CHOOSER(Chooser), Label);
    const std::string Start = Folder.empty() ? std::string() : LocalPath(Folder);
    // A starting folder that does not exist is not passed on, and the chooser opens where GTK
    // likes.
    if (!Start.empty() && DirectoryExists(Start)) {
        gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(Chooser), Start.c_str());
    }
    bool Chosen = false;
    if (gtk_dialog_run(GTK_DIALOG(Chooser)) == GTK_RESPONSE_ACCEPT) {
        if (gchar* Name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(Chooser))) {
            Folder = Name;
            g_free(Name);
            Chosen = true;
        }
    }
    gtk_widget_destroy(Chooser);
    return Chosen;
}

// Gives null for a handle that is no page, including 0 and the main window; the methods above rely
// on this to ignore such calls.
TGtkPage* TGtkDialogs::Find(TWindow Handle) {
    auto Found = Pages.find(Handle);
    return Found == Pages.end() ? nullptr : Found->second.get();
}

// Pumps until the page is mapped and at least one of its controls has been painted since the call.
// It gives up after 2000 rounds of a millisecond's sleep, about two seconds, without telling the
// caller.
void TGtkDialogs::WaitUntilDrawn(TWindow Handle) {
    TGtkPage* Page = Find(Handle);
    if (!Page) {
        return;
    }
    const int Before = Page->Draws;
    for (int Round = 0; Round < 2000 && (Page->Draws == Before || !gtk_widget_get_mapped(Page->Window));
         ++Round) {
        PumpNative();
        g_usleep(1000);
    }
    // One more pass finishes the drawing of the remaining controls.
    PumpNative();
}

bool TGtkDialogs::SavePagePicture(TWindow Handle, const std::string& PngFile) {
    TGtkPage* Page = Find(Handle);
    // A window that was never realized has nothing to draw yet.
    if (!Page || !gtk_widget_get_realized(Page->Window)) {
        return false;
    }
    const int Width = gtk_widget_get_allocated_width(Page->Window);
    const int Height = gtk_widget_get_allocated_height(Page->Window);
    cairo_surface_t* Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Width, Height);
    cairo_t* Cr = cairo_create(Surface);
    // Renders the widgets into the image directly, so other windows covering the page do not show
    // in it.
    gtk_widget_draw(Page->Window, Cr);
    cairo_destroy(Cr);
    const bool Saved = cairo_surface_write_to_png(Surface, PngFile.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(Surface);
    return Saved;
}

// Turns the ampersand marks of a label into GTK's underscore marks: "&Yes" becomes "_Yes", "A &&
// B" becomes "A & B" and "a_b" becomes "a__b". It may work byte by byte on UTF-8, because neither
// sign occurs inside a longer character.
std::string GtkMnemonicText(const std::string& Text) {
    std::string Result;
    for (size_t I = 0; I < Text.size(); ++I) {
        const char C = Text[I];
        if (C == '&') {
            if (I + 1 < Text.size() && Text[I + 1] == '&') {
                Result += '&';
                // Skips the second ampersand of the pair, which would otherwise be read as a new
                // mark.
                ++I;
            } else {
                Result += '_';
            }
        } else if (C == '_') {
            // GTK shows a doubled underscore as a single plain one.
            Result += "__";
        } else {
            Result += C;
        }
    }
    return Result;
}

// Returns null when there is no display to use, so the caller must check before using the layer.
// The arguments are references because GTK removes the options it recognises from them.
std::unique_ptr<IDialogLayer> MakeGtkDialogs(int& argc, char**& argv) {
    const char* X11 = std::getenv("DISPLAY");
    const char* Wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as not set; one usable display of either kind is
    // enough.
    if ((!X11 || !*X11) && (!Wayland || !*Wayland)) {
        return nullptr;
    }
    // Unlike gtk_init, this reports a display that cannot be opened instead of ending the program.
    if (!gtk_init_check(&argc, &argv)) {
        return nullptr;
    }
    return std::make_unique<TGtkDialogs>();
}
