// The heroine on the built data: the shop's figure, the story's, the adviser's lesson, the
// dialog face and the map figure are one design (red hair, a purple blouse), and no
// customer looks like her.
#include "game/simulation/FirstShopData.h"
#include "game/simulation/SimulationRig.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The shares of a picture's opaque pixels in the heroine's two colours.
struct TLook {
    double Hair = 0;   // red hair, from bright copper to its shade
    double Blouse = 0; // purple, from light to dark
    int32_t Opaque = 0;
};

bool IsHair(int R, int G, int B) {
    return R >= 180 && G >= 60 && G <= 125 && B <= 70;
}
bool IsBlouse(int R, int G, int B) {
    return R >= 125 && R <= 195 && G >= 45 && G <= 110 && B >= 170 && B <= 235;
}

class HeroinePictures : public ::testing::Test {
protected:
    void SetUp() override {
        std::string Why;
        if (!LoadFirstShop(Why)) {
            GTEST_SKIP() << Why;
        }
    }

    TLook LookOf(const std::string& Name) {
        ZorGameEngine->LoadSurfFromFileOrFileFolder(Name);
        const TZorSurface* Surface = Rig.Surfaces().FindSurface(Name);
        TLook Look;
        if (!Surface) {
            return Look;
        }
        int32_t Hair = 0;
        int32_t Blouse = 0;
        const size_t Count = static_cast<size_t>(Surface->Width) * static_cast<size_t>(Surface->Height);
        for (size_t I = 0; I < Count; ++I) {
            if (Surface->HasAlpha() && Surface->Alpha[I * 3] < 200) {
                continue;
            }
            const int R = Surface->Pixels[I * 3];
            const int G = Surface->Pixels[I * 3 + 1];
            const int B = Surface->Pixels[I * 3 + 2];
            ++Look.Opaque;
            Hair += IsHair(R, G, B) ? 1 : 0;
            Blouse += IsBlouse(R, G, B) ? 1 : 0;
        }
        if (Look.Opaque > 0) {
            Look.Hair = static_cast<double>(Hair) / Look.Opaque;
            Look.Blouse = static_cast<double>(Blouse) / Look.Opaque;
        }
        return Look;
    }

    TSimulationRig Rig;
};

TEST_F(HeroinePictures, AreOneDesignAndNoCustomerLooksLikeHer) {
    const char* const Heroine[] = {
        "Dadiz.png",         "Dadiz_D1.png",     "Dadiz_U2.png",      "Dadiz-1.png",
        "Dadiz-2.png",       "Dadiz-3.png",      "DialogFace.png",    "pers1_1.png",
        "Pers1_1_InMap.png", "Dadiz_D1_map.png", "AdviceHeroine.png",
    };
    for (const char* Name : Heroine) {
        const TLook Look = LookOf(Name);
        ASSERT_GT(Look.Opaque, 0) << Name;
        // The hair is seen from every side; the blouse from every side but the back.
        EXPECT_GE(Look.Hair, 0.04) << Name;
        if (std::string(Name) != "Dadiz_U2.png") {
            EXPECT_GE(Look.Blouse, 0.04) << Name;
        }
    }
    const char* const Customers[] = {"Girl.png",      "Girl2.png",   "Men.png",      "OldW.png",
                                     "Lady.png",      "Teen.png",    "Gent.png",     "VipWoman1.png",
                                     "VipWoman2.png", "VipMen1.png", "Charlady.png", "CharladyOO.png"};
    for (const char* Name : Customers) {
        const TLook Look = LookOf(Name);
        ASSERT_GT(Look.Opaque, 0) << Name;
        EXPECT_FALSE(Look.Hair >= 0.02 && Look.Blouse >= 0.02)
            << Name << " has her red hair (" << Look.Hair << ") and purple blouse (" << Look.Blouse << ")";
    }
}

} // namespace
