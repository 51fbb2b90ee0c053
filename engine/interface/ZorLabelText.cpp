#include "engine/core/ZorInterfaces.h"
#include "engine/graphics/ZorFont.h"
#include "engine/graphics/ZorFontEngine.h"
#include "engine/interface/ZorInterfaceClasses.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "engine/interface/ZorInterfaceUtils.h"

#include <cmath>
#include <numbers>

using namespace ZorInterfaceUtils;

namespace {

// Rounded to the nearest integer, halves to the even neighbour; far values are held to a
// range in which the sums of screen coordinates stay whole.
int32_t Nearest(double Value) {
    constexpr double Limit = 1 << 28;
    return static_cast<int32_t>(std::nearbyint(std::clamp(Value, -Limit, Limit)));
}

int32_t BlanksOf(const std::u16string& Text) {
    int32_t Count = 0;
    for (size_t I = 0; I + 1 < Text.size(); ++I)
        Count += Text[I] == u' ' ? 1 : 0;
    return Count;
}

} // namespace

TZorFont* TZorLabel::FindFont() const {
    const TZorInterfaceEngine* Owner = InterfaceEngine();
    if (!Owner || !Owner->FontEngine || FontName.empty())
        return nullptr;
    return dynamic_cast<TZorFont*>(Owner->FontEngine->GetObjectByName(FontName));
}

void TZorLabel::SetFontName(const std::string& Value) {
    FontName = Value;
    Font = FindFont();
    if (Width > 0 && Height > 0) {
        LayoutText();
        RecalcTextPos();
    }
}

std::string TZorLabel::GetPictureList() const {
    std::string List;
    AppendLine(List, Picture);
    AppendLine(List, MouseOverPicture);
    AppendLine(List, MouseDownPicture);
    AppendLine(List, DisabledPicture);
    if (const TZorFont* Found = Font ? Font : FindFont())
        AppendLine(List, Found->Picture);
    return List;
}

int32_t TZorLabel::CharWidth(char16_t Ch) const {
    return Font ? Font->TextWidth(std::u16string(1, Ch)) : 0;
}

// ---- laying out ----

void TZorLabel::LayoutText() {
    if (!Font) {
        Font = FindFont();
        return;
    }
    Blocks.clear();
    int32_t PW = 0;
    int32_t PH = 0;
    int32_t PictureTop = 0;
    int32_t PictureBottom = 0;
    if (!Picture.empty()) {
        SurfaceSize(Picture, PW, PH);
        PictureTop = PictureY;
        PictureBottom = Wrap(int64_t{PictureY} + PH);
    }
    if (Text.empty() || FontName.empty() || Width == 0 || Height == 0)
        return;
    // One line of blanks and characters: line breaks and tabs are blanks.
    std::u16string S;
    const std::u16string Trimmed = WideTrimRight(Text);
    for (size_t I = 0; I < Trimmed.size(); ++I) {
        if (Trimmed[I] == u'\r' && I + 1 < Trimmed.size() && Trimmed[I + 1] == u'\n') {
            S += u' ';
            ++I;
        } else {
            S += Trimmed[I] == u'\t' ? u' ' : Trimmed[I];
        }
    }
    const auto Length = static_cast<int64_t>(S.size());
    if (Length == 0)
        return;
    const auto At = [&S](int64_t P) { return S[static_cast<size_t>(P - 1)]; };
    const auto AddBlock = [&](int64_t From, int64_t To, bool Shortened) {
        TTextBlock Block;
        To = std::min(To, Length);
        if (From <= To)
            Block.Text = S.substr(static_cast<size_t>(From - 1), static_cast<size_t>(To - From + 1));
        Block.Blanks = BlanksOf(Block.Text);
        Block.Width =
            Wrap(int64_t{Font->TextWidth(Block.Text)} + int64_t{LetterSpace} * int64_t(Block.Text.size()));
        Block.Shortened = Shortened;
        Blocks.push_back(std::move(Block));
    };

    int64_t LineWidth = 0;
    int64_t LineStart = 1;
    int64_t WordStart = 1;
    int64_t P = 1;
    int64_t Shrink = 0;
    int64_t LastLine = 0;
    while (P <= Length) {
        LineWidth += CharWidth(At(P)) + int64_t{LetterSpace};
        if (TextAreaWidth() - Shrink >= LineWidth) {
            ++P;
            if (P <= Length && At(P) == u' ')
                WordStart = P;
        } else {
            if (WordStart == LineStart) {
                // No blank in this line: the character that overflowed starts the next.
                AddBlock(LineStart, P - 1, Shrink != 0);
                LineStart = WordStart = P;
            } else {
                AddBlock(LineStart, WordStart - 1, Shrink != 0);
                while (WordStart <= Length && At(WordStart) == u' ')
                    ++WordStart;
                P = LineStart = WordStart;
            }
            LastLine = static_cast<int64_t>(Blocks.size()) - 1;
            LineWidth = 0;
            ++P;
        }
        Shrink = 0;
        if (Floating) {
            const int64_t FH = Font->Height;
            if (PictureTop - 2 * FH <= FH * LastLine && FH * LastLine < PictureBottom - FH)
                Shrink = PW;
        }
    }
    AddBlock(LineStart, P - 1, Shrink != 0);
}

void TZorLabel::RecalcTextPos() {
    if (!Font) {
        Font = FindFont();
        return;
    }
    const int64_t FH = Font->Height;
    const auto N = static_cast<int64_t>(Blocks.size());
    const int64_t Total = FH * N + (N - 1) * LineSpace;
    for (int64_t I = 0; I < N; ++I) {
        TTextBlock& Block = Blocks[static_cast<size_t>(I)];
        const int64_t W = int64_t{Font->TextWidth(Block.Text)} + int64_t(Block.Text.size()) * LetterSpace;
        switch (Alignment) {
        case TTextAlignment::taCenter:
            Block.Left = Wrap((TextAreaWidth() - W) / 2 + TextShiftLeft);
            break;
        case TTextAlignment::taRight:
            Block.Left = Wrap(TextAreaWidth() + int64_t{TextShiftLeft} - W);
            break;
        default:
            Block.Left = TextShiftLeft;
            if (Floating && PictureHAlign == TPictureHAlignType::phaLeft && Block.Shortened)
                Block.Left = Wrap(int64_t{Block.Left} + PictureWidth);
            break;
        }
        const int64_t Line = I * (FH + LineSpace);
        switch (Layout) {
        case TTextLayout::tlCenter:
            Block.Top = Wrap((Height - Total) / 2 + Line + TextShiftTop);
            break;
        case TTextLayout::tlBottom:
            Block.Top = Wrap(Height + Line + TextShiftTop - Total);
            break;
        default:
            Block.Top = Wrap(Line + TextShiftTop);
            break;
        }
    }
}

// ---- drawing ----

void TZorLabel::Draw(const std::string& Dest) {
    std::string PictureName = Picture;
    int32_t PX = PictureX;
    int32_t PY = PictureY;
    int32_t TextColor = Color;
    int32_t SX = 0;
    int32_t SY = 0;
    TColorMode Mode = TColorMode::Normal;
    if (MouseOver) {
        PictureName = Pressed ? MouseDownPicture : MouseOverPicture;
        PX = MouseOverPictureX;
        PY = MouseOverPictureY;
        TextColor = MouseOverColor;
        Mode = TColorMode::MouseOver;
        if (Pressed) {
            SX = TextDownShiftLeft;
            SY = TextDownShiftTop;
        }
    }
    if (!Enabled) {
        TextColor = DisabledColor;
        PictureName = DisabledPicture.empty() ? MouseDownPicture : DisabledPicture;
    }
    if (IZorGraphic* Drawing = Graphic(); Drawing && !PictureName.empty())
        Drawing->Draw(PictureName, Wrap(int64_t{AbsX} + PX), Wrap(int64_t{AbsY} + PY), Dest, PictureAlpha,
                      std::nullopt, 0, 0);
    if (!Font)
        return;
    for (size_t I = 0; I < Blocks.size(); ++I) {
        const TTextBlock& Block = Blocks[I];
        const int32_t Shrink = Floating && Block.Shortened ? PictureWidth : 0;
        if (Alignment == TTextAlignment::taJustify && I + 1 < Blocks.size()) {
            DrawTextBlock(Block, Wrap(int64_t{TextAreaWidth()} - Shrink), SX, SY, Mode, Dest);
            continue;
        }
        if (CharShiftAngle != 0) {
            DrawSlanted(Block, SX, SY, TextColor, Dest);
            continue;
        }
        const int64_t X = int64_t{Block.Left} + AbsX + SX;
        const int64_t Y = int64_t{Block.Top} + AbsY + SY;
        if (Shadow)
            Font->DrawText(Wrap(X + ShadowShiftX), Wrap(Y + ShadowShiftY), ShadowColor, ShadowAlpha,
                           Block.Text, Dest, 0, 255, LetterSpace);
        Font->DrawText(Wrap(X), Wrap(Y), TextColor, Alpha, Block.Text, Dest, 0, ColorPower, LetterSpace);
    }
}

void TZorLabel::DrawSlanted(const TTextBlock& Block, int32_t ShiftX, int32_t ShiftY, int32_t TextColor,
                            const std::string& Dest) {
    if (Block.Text.empty())
        return;
    const double A = CharShiftAngle;
    const double T = std::tan(A * std::numbers::pi / 180);
    const int32_t Slope = Nearest(std::abs(T * Block.Left));
    const int64_t LineShift = A < 0 ? Slope : -int64_t{Slope};
    const int64_t Base = std::abs(int64_t{Nearest(CharWidth(Block.Text[0]) * T)});
    int64_t AdvX = 0;
    int64_t OffY = 0;
    for (size_t C = 0; C < Block.Text.size(); ++C) {
        const std::u16string Ch(1, Block.Text[C]);
        const int64_t X = int64_t{Block.Left} + AbsX + ShiftX + AdvX;
        const int64_t Y = int64_t{Block.Top} + AbsY + ShiftY + OffY + LineShift;
        if (Shadow)
            Font->DrawText(Wrap(X + ShadowShiftX), Wrap(Y + ShadowShiftY), ShadowColor, ShadowAlpha, Ch, Dest,
                           0, 255, 0);
        Font->DrawText(Wrap(X), Wrap(Y), TextColor, Alpha, Ch, Dest, 0, ColorPower, 0);
        AdvX = Font->TextWidth(Block.Text.substr(0, C + 1));
        if (C + 1 >= Block.Text.size())
            break;
        if (A < 0)
            OffY = Nearest(std::tan(-A * std::numbers::pi / 180) * static_cast<double>(AdvX));
        else
            OffY = Base -
                   std::abs(int64_t{Nearest((CharWidth(Block.Text[C + 1]) + static_cast<double>(AdvX)) * T)});
    }
}

void TZorLabel::DrawTextBlock(const TTextBlock& Block, int32_t AvailWidth, int32_t ShiftX, int32_t ShiftY,
                              TColorMode Mode, const std::string& Dest) {
    if (!Font)
        return;
    const int64_t Spare = int64_t{AvailWidth} - Block.Width;
    int64_t Extra = 0;
    int32_t ExtraBlank = 0; // the one blank that takes the remaining pixel; none when 0
    if (Block.Blanks > 0) {
        Extra = Spare / Block.Blanks;
        const int64_t Rest = Spare - Extra * Block.Blanks;
        if (Rest > 0)
            ExtraBlank = Nearest(static_cast<double>(Block.Blanks) / static_cast<double>(Rest));
    }
    const int32_t TextColor = Mode == TColorMode::Normal      ? Color
                              : Mode == TColorMode::MouseOver ? MouseOverColor
                                                              : Block.CheckedColor;
    const int64_t Y = int64_t{Block.Top} + AbsY + ShiftY;
    int64_t Adv = 0;
    int32_t K = 0;
    for (size_t C = 0; C < Block.Text.size(); ++C) {
        int64_t G = 0;
        if (Block.Text[C] == u' ' && C + 1 < Block.Text.size() && Block.Blanks > 0) {
            ++K;
            G = Extra + (K == ExtraBlank ? 1 : 0);
        }
        const std::u16string Ch(1, Block.Text[C]);
        const int64_t X = int64_t{Block.Left} + AbsX + ShiftX + Adv + G;
        Font->DrawText(Wrap(X), Wrap(Y), TextColor, Alpha, Ch, Dest, 0, ColorPower, 0);
        Adv += CharWidth(Block.Text[C]) + int64_t{LetterSpace} + G;
    }
}
