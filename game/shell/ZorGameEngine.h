#pragma once
#include "engine/core/ZorHandlerTable.h"
#include "engine/core/ZorTypes.h"
#include "engine/graphics/ZorKeptWindows.h"
#include "engine/interface/ZorInterfaceClasses.h"
#include "game/shell/FileListKey.h"
#include "game/shell/News.h"
#include "game/shell/ZorGameStates.h"
#include "game/shell/ZorIntHighScores.h"
#include "platform/display/Input.h"
#include "platform/os/FolderIndex.h"
#include "platform/os/InstanceLock.h"
#include "platform/vcl/StringList.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The main form of the game: start-up in two stages, the frame, window activation, the
// routing of input by game state, the state table, splash, loading screen, fades, the
// game's resources and its options file.

class IAudio;
class IDisplay;
class TFileFolder;
class TZorFontEngine;
class TZorGrid;
class TZorInterfaceEngine;
class TZorPropertyHolder;
class TZorSurfaceEngine;

// One picture of the splash list.
struct TSplashItem {
    std::string Picture;   // file name, also the surface's name
    int32_t ColorShow = 0; // $BBGGRR over the picture at its start, fading away
    int32_t ColorHide = 0; // $BBGGRR over the picture at its end
    int32_t TimeStart = 0; // ms of the fade from ColorShow to the picture
    int32_t TimeShow = 0;  // ms the picture stands uncovered
    int32_t TimeHide = 0;  // ms of the fade from the picture to ColorHide
    bool StopMouseDown = false;
    bool StopKeyDown = false;
};

// One music pattern of MusicPattern.xml.
struct TMusicPattern {
    std::string Name;
    std::string ID;
};

// The private messages of the activation routines, posted to the application.
inline constexpr uint32_t WM_DIRECTXACTIVATE = 1224;
inline constexpr uint32_t WM_DIRECTXDEACTIVATE = 1225;
// The system's message that the application gains or loses the focus.
inline constexpr uint32_t WM_ACTIVATEAPP = 0x001C;

// A routine of the state table: a routine of the form without arguments.
using TStateRoutine = std::function<void()>;

class TZorGameEngine : public IZorHandlerOwner {
public:
    TZorGameEngine();
    ~TZorGameEngine() override;
    TZorGameEngine(const TZorGameEngine&) = delete;
    TZorGameEngine& operator=(const TZorGameEngine&) = delete;

    // The routines that scripts and the state table reach by name.
    const TZorHandlerTable& Handlers() const override { return HandlerTable; }

    // ---- First start-up stage ------------------------------------------------------------
    void FormCreate();
    bool AlredyRun();
    void LoadGameParams(const std::string& FileName);
    void ReadLanguageCode();

    // ---- The frame, activation and the window --------------------------------------------
    void AppIdle();
    // Message is the posted message or WM_ACTIVATEAPP; Activating is its first parameter.
    void AppMessage(uint32_t Message, bool Activating);
    void AppActivate();
    void AppDeactivate();
    void FormActivate();
    void FormPaint();
    void WMMove();
    void FormDestroy();
    void DrawToMemorySurface(bool WithCursor);
    void ChangeWindowAccordingDirectDrawMode();
    void WM_DIRECTX_ACTIVATEProc();
    void WM_DIRECTX_DE_ACTIVATEProc();

    // ---- Input ---------------------------------------------------------------------------
    void FormMouseMove(TSender Sender, TShiftState Shift, int32_t X, int32_t Y);
    void FormMouseDown(TSender Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    void FormMouseUp(TSender Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    void FormMouseWheel(TSender Sender, TShiftState Shift, int32_t AWheelDelta, TPoint Pos, bool& Handled);
    void FormKeyDown(TSender Sender, uint16_t& Key, TShiftState Shift);
    void FormKeyPress(TSender Sender, char& Key);
    void FormKeyUp(TSender Sender, uint16_t& Key, TShiftState Shift);
    void FormDblClick(TSender Sender);

    // ---- The state table -----------------------------------------------------------------
    void FillArrayOfAdressMetods();
    void FreeArrayOfAdressMetods();
    void ExecMethod(uint8_t Action);

    void _DrawMemorySurface_Title();
    void _TickTimer_Title();
    void _MouseMove_Title();
    void _DrawMemorySurface_GamePlay();
    void _FormDblClick_GamePlay();
    void _DrawMemorySurface_Menu();
    void _MouseMove_Menu();
    void _DrawMemorySurface_Lose();
    void _KeyDown_Grot();
    void _DrawMemorySurface_Splash();
    void _TickTimer_Splash();
    void _KeyDown_Splash();
    void _MouseDown_Splash();

    // ---- Second start-up stage, splash, loading screen and fades ------------------------
    void RunGame();
    void RunGameAfterSplash();
    void LoadSplash(const std::string& FileName);
    void CreateLoadingPakets();
    void ShowTitle(bool PlayNow);
    void DrawChangeState(const std::string& From, const std::string& To, int32_t Duration,
                         const std::string& Extra);
    void ShowMrak();
    static void TimeToText(int32_t Milliseconds, std::string& Text);

    // ---- Resources -----------------------------------------------------------------------
    void CreateResources();
    void DestroyResources();
    void CreateFullPathStringList(TStringList& List, const std::string& Folder);
    std::string FindFileInList(const std::string& FileName);
    bool FindFileInFolder(const std::string& Folder, const std::string& FileName, std::string& Path);
    // The index that holds the folder (this system's form, trailing "/"), read now when no
    // index holds it yet.
    const TFolderIndex& FolderIndexFor(const std::string& Native);
    // The first index that holds the folder, if any.
    const TFolderIndex* IndexHolding(const std::string& Native) const;
    // Reads the tree below the folder again, in place of any index that holds it.
    const TFolderIndex& ReindexFolder(const std::string& Native);
    void LoadSurfFromFileOrFileFolder(const std::string& FileName, const std::string& SurfaceName = "");
    void DeleteSurf(const std::string& Name);
    void LoadInterfacePictures(const std::string& Names);
    // A language's own version of a picture with words in it: "<stem>_<CODE><ext>" in the
    // program folder's lng folder stands in for "<stem><ext>" while that language is in
    // use. The path of the current language's version, or empty.
    std::string LanguagePicturePath(const std::string& FileName);
    // Every loaded picture that the current language has its own version of gives way to
    // that version; with RestoreDefaults, after a change of language, a picture the
    // language has no version of goes back to its default version.
    void UseLanguagePictures(bool RestoreDefaults = false);
    // Loads the picture Name again from the version of Default for the language in use
    // (from the default version only when RestoreDefaults).
    void ReloadLanguagePicture(const std::string& Name, const std::string& Default, bool RestoreDefaults);
    void CreateMainSurfaces();
    void CreateEffects();
    void CreateAdditionSurfaces();
    void InitStructures();
    void LoadMusicPattern(const std::string& FileName);
    void PlaySound(const std::string& Name, int32_t Unused = 0);
    void WriteInfoCurrentSurfacesInLog();

    // ---- Options and the window mode -----------------------------------------------------
    void LoadOptions(const std::string& Folder);
    void SaveOptions();

    // ---- Saved files that cannot be read or written ----------------------------------------
    // Which file a notice is about, and what happened to it.
    enum class TSavedFile { Players, Options, Scores };
    enum class TFileTrouble { KeptAside, NotKeptAside, NotSaved };
    struct TFileNotice {
        TSavedFile File;
        TFileTrouble Trouble;
        std::string AsideName; // the name the damaged file was given
    };
    // A damaged file is renamed aside and the player told; when it cannot be, the file
    // stays and is never written over (false).
    bool SetDamagedFileAside(TSavedFile File, const std::string& Path);
    // A save that failed: the player is told once in the game.
    void SaveFailed(TSavedFile File);
    // Writes the players' or the options' holder to its file unless that file must not
    // be written (a damaged file that could not be set aside); a failure is told.
    bool SaveHolderFile(TSavedFile File);
    // Start-up: the save folder's own leftovers, the scores file and the profiles checked.
    void CheckSaveFolder();
    void CheckHighScoresFile();
    void LoadPlayersFile();
    // The next player id lies above every id a profile holds.
    void KeepPlayerIdsApart();
    // Long names from the file cut to what the title and the players window show.
    void CutLongPlayerNames();
    // Shows the first notice waiting when the window on top is Window.
    void ShowFileNotice(const std::string& Window);
    std::string FileNoticeText(const TFileNotice& Notice);
    std::vector<TFileNotice> FileNotices;
    bool SaveFailureTold = false;
    // A damaged file that could not be set aside, by TSavedFile: never written over.
    std::array<bool, 3> FileLocked{};
    void ToggleFullScreen();
    void PostChangeWindowMode();
    void PauseGamePlay();

    // ---- Running a level --------------------------------------------------------------------
    void WBeforeLevel_BOk_MouseUp();
    void _TickTimer_GamePlay();
    void _KeyDown_GamePlay();
    // ---- Story and tutorial dialogs ----------------------------------------------------------
    void _TickTimer_Dialog();
    void _MouseDown_Dialog();
    void _DrawMemorySurface_Dialog();
    void _DrawMemorySurface_AfterDialog();
    void _TickTimer_AfterDialog();
    void WGame_BSkipDialog_MouseDown();
    void WGame_BSkipDialog_MouseUp();
    void WMap_TFDialog_BSkip_MouseUp();

    // ---- Tutorial advice: the heroine's closing advice and the press of the state Menu ----
    void WDadizAdvice_BContinue_MouseUp();
    void _MouseDown_Menu();

    // ---- Shared by the screens after a level (declared for all; each work fills its own) ----
    void AddTickElement(const std::string& LabelName, int32_t StartValue, int32_t EndValue, int32_t Duration,
                        int32_t StartTime, int32_t SoundInterval, const std::string& Prefix,
                        const std::string& TickSound, const std::string& EndSound,
                        const TIntegers& ShowObjects, bool AsTime);
    void StopTickInterfaceElement();
    void WMap_BPrizesRoom_MouseUp();

    // ---- Playing a level: the states GamePlay, Menu, Lose (drawing) ----

    // ---- Playing a level: presses in play ----
    void RegisterPlayRoutines(TZorHandlerTable& Table);
    void _MouseDown_GamePlay();
    void _MouseMove_GamePlay();
    void _MouseUp_GamePlay();

    // ---- Playing a level: choice windows and the level invoice ----
    void RegisterSelectRoutines(TZorHandlerTable& Table);
    void WSelectOutfits_LLeft1_MouseUp();
    void WSelectOutfits_LRight1_MouseUp();
    void WSelectOutfits_LLeft2_MouseUp();
    void WSelectOutfits_LRight2_MouseUp();
    void WSelectHat_LLeft1_MouseUp();
    void WSelectHat_LRight1_MouseUp();
    void WSelectOutfits_BOk_MouseUp();
    void WSelectHat_BOk_MouseUp();
    void _DrawMemorySurface_Select();
    void _TickTimer_Select();
    void _MouseWheel_Select();
    void _KeyDown_Select();
    void _MouseDown_Select();
    void _DrawMemorySurface_Complete();
    void WLevelComplete_BOk_MouseUp();
    void WLevelComplete_BQuit_MouseUp();

    // ---- The episode map and the awards room ----
    void RegisterMapRoutines(TZorHandlerTable& Table);
    void WMap_BLeft_MouseDown();
    void WMap_BRight_MouseDown();
    void WMap_BLeft_MouseUp();
    void WMap_BRight_MouseUp();
    void WBeforeMap_BPlay_MouseUp();
    void WBeforeMap_BNext_MouseUp();
    void _DrawMemorySurface_Map();
    void _TickTimer_Map();
    void _MouseDown_Map();
    void _MouseWheel_Map();
    void _TickTimer_Complete();
    void _MouseDown_Complete();
    void _KeyDown_Complete();
    void WLevelComplete_BDecorations_MouseUp();
    void WLevelComplete_LAllHappy_MouseUp();
    void WLevelComplete_LAllVeryHappy_MouseUp();
    void WLevelComplete_LCombo2_MouseUp();
    void WLevelComplete_LCombo3_MouseUp();
    void WLevelComplete_LDoubleGoal_MouseUp();
    void WLevelComplete_L5Items_MouseUp();
    void WGameMenu_BDecorations_MouseUp();
    void WTitle_BPrizes_MouseUp();
    void WDecorations_BContinue_MouseUp();
    void WUltimateInvoice_BOK_MouseUp();
    // The scroll speed of the map: about 200 pixels a second at the average frame rate.
    static int32_t MapScrollSpeed(double AverageFps);
    void RegisterAwardsRoutines(TZorHandlerTable& Table);
    // The frame (0..7) of the heroine's figure on the map at time Now and speed Speed.
    static int32_t MapFigureFrame(int64_t Now, int32_t Speed);

    // ---- The upgrade shop and the skills room ----
    void RegisterShopRoutines(TZorHandlerTable& Table);
    void WShopUpgrade_LUpgrade_MouseUp(int32_t Number, bool FromLabel);
    void WShopUpgrade_LUpgrade1_MouseUp();
    void WShopUpgrade_LUpgrade2_MouseUp();
    void WShopUpgrade_LUpgrade3_MouseUp();
    void WShopUpgrade_LUpgrade4_MouseUp();
    void WShopUpgrade_LUpgrade5_MouseUp();
    void WShopUpgrade_LUpgrade6_MouseUp();
    void WShopUpgrade_LUpgrade7_MouseUp();
    void WShopUpgrade_LUpgrade8_MouseUp();
    void WShopUpgrade_LUpgrade9_MouseUp();
    void WBuyQuestion_BBuy_MouseUp();
    void WBuyQuestion_BHire_MouseUp();
    void WBuyQuestion_BCancel_MouseUp();
    void WNotEnoughMoney_BOk_MouseUp();
    void WShopUpgrade_BArrowLeft_MouseUp();
    void WShopUpgrade_BArrowRight_MouseUp();
    void SetVisible_BArrow();
    void WShopUpgrade_BContinue_MouseUp();
    void WShopUpgrade_LTotalMoney_MouseUp();
    void _DrawMemorySurface_Shop();
    void _TickTimer_Shop();
    void _MouseDown_Shop();
    void _MouseWheel_Shop();
    void _MouseMove_Shop();
    void WSkillsUpgrade_LAreaClothes1_MouseUp();
    void WSkillsUpgrade_LAreaClothes2_MouseUp();
    void WSkillsUpgrade_LAreaHat1_MouseUp();
    void WSkillsUpgrade_LAreaHat2_MouseUp();
    void WSkillsUpgrade_LAreaAcc1_MouseUp();
    void WSkillsUpgrade_LAreaAcc2_MouseUp();
    void WSkillsUpgrade_LAreaSpeed1_MouseUp();
    void WSkillsUpgrade_LAreaSpeed2_MouseUp();
    void WSkillsUpgrade_LAreaFoot1_MouseUp();
    void WSkillsUpgrade_LAreaFoot2_MouseUp();
    void WSkillsUpgrade_LAreaLocked_MouseUp();
    void WSkillsUpgrade_BVisit_MouseUp();
    void WSkillSelect_BContinue_MouseUp();
    void WGetUpgrade_BContinue_MouseUp();
    void WSkillsUpgrade_BContinue_MouseUp();
    void WTitle_BSkills_MouseUp();
    void WMap_BSkills_MouseUp();
    void WGameMenu_BSkills_MouseUp();
    void _DrawMemorySurface_Upgrade();
    void _TickTimer_Upgrade();
    void _MouseDown_Upgrade();
    // The skills room opened for viewing, returning to Return.
    void OpenSkillsForViewing(TGameState Return, bool ShowRoom);
    void RegisterSkillsRoutines(TZorHandlerTable& Table);

    // ---- The VIP round ----
    void RegisterVipRoutines(TZorHandlerTable& Table);
    void WVip_BDone_MouseUp();
    void WVip_BMenu_MouseUp();
    void WGameMenuBonus_BResume_MouseUp();
    void WGameMenuBonus_BSkipBonusLevel_MouseUp();
    void WSkip_BCancel_MouseUp();
    void WSkip_BOk_MouseUp();
    void WVipInvoice_BOK_MouseUp();
    void _TickTimer_Vip();
    void _DrawMemorySurface_Vip();
    void _DrawMemorySurface_MenuBonus();
    void _KeyDown_Vip();
    void _MouseDown_Vip();
    void WVip_BLeftHat_MouseUp();
    void WVip_BRightHat_MouseUp();
    void WVip_BLeftGlasses_MouseUp();
    void WVip_BRightGlasses_MouseUp();
    void WVip_BLeftTop_MouseUp();
    void WVip_BRightTop_MouseUp();
    void WVip_BLeftBottom_MouseUp();
    void WVip_BRightBottom_MouseUp();
    void WVip_BLeftShoes_MouseUp();
    void WVip_BRightShoes_MouseUp();

    // ---- Demos, the instructions window and the level editor ----
    void RegisterDemoRoutines(TZorHandlerTable& Table);
    void WInstructions_BClose_MouseUp();
    void WInstructions_TFPage6_BNext_MouseUp();
    void WInstructions_TFPage6_BPrev_MouseUp();
    void WInstructions_TFPage7_BPrev_MouseUp();
    void WInstructions_TFPage7_BNext_MouseUp();
    void WInstructions_TFPage8_BPrev_MouseUp();
    void WInstructions_TFPage8_BNext_MouseUp();
    void WInstructions_TFPage9_BPrev_MouseUp();
    void WInstructions_TFPage9_BNext_MouseUp();
    void WInstructions_TFPage4_BPrev_MouseUp();
    void _TickTimer_PlayDemo();
    void _DrawMemorySurface_PlayDemo();
    void _MouseDown_PlayDemo();
    void WGame_BEdit_MouseUp();
    void WEditor_TFPanel_BQuit_MouseUp();
    void WEditor_TFPanel_BSave_MouseUp();
    void WEditor_TFPanel_BUp_MouseUp();
    void WEditor_TFPanel_BDown_MouseUp();
    void WEditor_TFPanel_BClear_MouseUp();
    void WEditor_TFPanel_RBPoints_MouseUp();
    void WEditor_TFPanel_RBZones_MouseUp();
    void WEditor_TFPanel_RBPictures_MouseUp();
    void _DrawMemorySurface_Edit();
    void _TickTimer_Edit();
    void _KeyDown_Edit();
    void _MouseDown_Edit();
    void _MouseUp_Edit();
    void _MouseMove_Edit();
    // The screen rectangle of the editor's panel; presses in it are not editor clicks.
    TRect EditorPanelRect;

    // ---- Routines that later mechanics fill ------------------------------------------------
    void WSelectFoot_BOk_MouseUp();
    void WGameMenu_BInstructions_MouseUp();
    void LoadPlayers();
    void UpdateTitleWindow();
    void CreateNEWs();
    void TickInterfaceElement(int64_t Time);
    void ChangeLanguage();
    void InitGameParams();
    void LoadAdditionalButtons(const std::string& FileName);
    void WGame_BMenu_MouseUp();

    // ---- The options window ---------------------------------------------------------------
    void WTitle_BOptions_MouseUp();
    void WGameMenu_BOptions_MouseUp();
    void WOptions_BOk_MouseUp();
    void WOptions_BCancel_MouseUp();
    void WOptions_CBFullScreen_MouseUp();
    void WOptions_CB32bitColor_MouseUp();
    void WOptions_CBHintsOff_MouseUp();
    void WOptions_SMusicVolume_Change();
    void WOptions_SSoundVolume_Change();

    // ---- Player profiles -----------------------------------------------------------------
    void SavePlayer();
    void ClearGamePlayer();
    void FillPlayersGrid();
    void WTitle_BChangePlayer_MouseUp();
    void WYourName_BOk_MouseUp();
    void WNewPlayer_BOk_MouseUp();
    void WChangePlayer_BDone_MouseUp();
    void WChangePlayer_GPlayers_DblClick();
    void WChangePlayer_BCancel_MouseUp();
    void WChangePlayer_BNew_MouseUp();
    void WChangePlayer_GPlayers_MouseDown();
    void WChangePlayer_BRename_MouseUp();
    void WChangePlayer_BDelete_MouseUp();
    void WRenamePlayer_BOk_MouseUp();
    void WDelete_BOk_MouseUp();
    void WNameExist_BOk_MouseUp();

    // ---- Title, menus and navigation -----------------------------------------------------
    void WTitle_BPlay_MouseUp();
    void WOnceMorePlay_BOk_MouseUp();
    void WOnceMorePlay_BCancel_MouseUp();
    void WContinue_BNewGame_MouseUp();
    void WContinue_BPlaySaved_MouseUp();
    void WContinue_LLevelCount_MouseUp();
    void WTitle_BUltimateMode_MouseUp();
    void WUltimateQuest_BOk_MouseUp();
    void WUltimateQuest_BCancel_MouseUp();
    void WTitle_BQuit_MouseUp();
    void WQuit_BOk_MouseUp();
    void WGame_TFUltimate_BMenu_MouseUp();
    void WGameMenu_BResume_MouseUp();
    void WGameMenu_BAbortLevel_MouseUp();
    void WGameMenu_BQuitGame_MouseUp();
    void WAbortLevel_BOk_MouseUp();
    void WMap_BQuit_MouseUp();
    void WGameOver_BOk_MouseUp();
    void WEpisode_BPlayGame_MouseUp();
    void WEpisode_BMenu_MouseUp();
    void WGrot_BMenu_MouseUp();
    void WEpisode_BShop_MouseUp();
    void _KeyDown_Menu();
    void _TickTimer_Menu();
    // The map's play button; comes with the episode map.
    void WMap_BPlay_MouseUp();

    // ---- Language and link buttons -------------------------------------------------------
    void ReLoadSurfaceFromFolder();
    void ReLoadSurfaceByModificators(const std::string& Path);
    void AddLogoMouseUp();
    // The language window: opened with the language in use ticked; OK stores the ticked
    // language as LangStr and gives every window its texts.
    void WOptions_BLanguage_MouseUp();
    void WLanguage_BOk_MouseUp();
    // Opens an http or https address with the desktop's opener; true when it started.
    bool OpenUrl(const std::string& Url);
    // A text value under HKEY_CURRENT_USER of the registry store; Value stays as it was
    // when the key or the value is missing.
    void ReadRegistryString(const std::string& KeyPath, const std::string& ValueName, std::string& Value);

    // Starts the program that opens an address, given its argument vector; true when it
    // started. Empty: xdg-open is started. Tests put a recorder here.
    std::function<bool(const std::vector<std::string>& Argv)> UrlOpener;

    // ---- News on the title ---------------------------------------------------------------
    void LoadNEWs(const std::string& Folder);
    void LoadOneNEW(const std::string& FileName, int32_t Index);
    void LoadOneNEWFromTag(const TZorXMLTag& Tag, int32_t Index);
    void FromParserToNewsArray(const TZorParser& Document);
    void SaveNews(const std::string& Folder);
    void CreateLabelForNews();
    void _MouseDown_Title();

    // ---- Local and global high scores ------------------------------------------------------
    // Makes OnlineScore, the exchange with the score server, answering to this form.
    void CreateOnlineScore();
    void LoadHighScore(const std::string& FileName, THighScores& Table);
    void SaveHighScore(const std::string& FileName);
    void MakeHighScores();
    void ChangeHighScoreState();
    // After a submit that sent the entries of Modes.
    void SetHighScoresSubmit(const TIntegers& Modes);
    bool FillHighScores(int32_t Mode, bool Reload);
    bool LoadGlobalHighScores(bool AllModes, bool WantReply, bool SendPlayers);
    // The place on the server beside the global table.
    void ShowPlace();
    void WTitle_BHighScores_MouseUp();
    void WHighScores_BLeft_MouseUp();
    void WHighScores_BRight_MouseUp();
    void WHighScores_BClear_MouseUp();
    void WClearHighScores_BOk_MouseUp();
    void WGameComplete_BOK_MouseUp();
    void WHighScores_TFLocal_BViewGlobal_MouseUp();
    void WHighScores_TFGlobal_BViewLocal_MouseUp();
    void WHighScores_TFBadConnect_BViewLocal_MouseUp();
    void WHighScores_TFGlobal_RBLast24Hours_MouseUp();
    void WHighScores_TFGlobal_RBThisWeek_MouseUp();
    void WHighScores_TFGlobal_RBThisMonth_MouseUp();
    void WHighScores_TFGlobal_RBAllTime_MouseUp();
    void WHighScores_BOk_MouseUp();
    void WHighScores_TFLocal_BSubmit_MouseUp();
    void WHighScores_TFGlobal_BSubmit_MouseUp();
    void WPlayerComments_BOk_MouseUp();
    void WHighScores_TFGlobal_BFindMe_MouseUp();

    // The news held; made by the news start.
    std::unique_ptr<TZorNews> News;
    // The mode the high-score window shows.
    int32_t HighScoreMode = 0;
    // What the score exchange reads of the game, through this form.
    std::unique_ptr<IOnlineScoreHost> ScoreHost;

    // ---- Fields --------------------------------------------------------------------------
    std::string GameName;
    std::string ProgramFolder; // with a trailing separator
    std::string SaveFolder;    // with a trailing separator
    std::string NewsBaseFolder;
    std::unique_ptr<TFileFolder> FileFolder;
    int32_t NeedShow = 0;
    bool InputOn = false;
    std::string LanguageCode;

    // From the options.
    int32_t FromFileFolder = 0;
    int32_t DebugMode = 0;
    int32_t TestingMode = 0;
    bool FullScreenMode = false;
    int32_t BitsPerPixel = 32;
    bool HintsOn = true;

    // The frame and activation; ms ticks.
    int64_t CurrentTime = 0;
    int64_t LastFrameTime = 0;
    int64_t TimeDeActivate = 0;
    int64_t TimeActivate = 0;
    int64_t TimeChangeMode = 0;
    bool ShowDebugInfo = false;

    // Splash.
    std::vector<TSplashItem> Splashes;
    int32_t SplashIndex = 0;
    int64_t SplashStart = 0;
    // A splash frame as composed into the memory surface: what it showed and the surface
    // it left. A picture that covers the surface alone gives the same frame for the same
    // showing, so a frame equal to the last on an unwritten surface is composed already.
    struct TSplashFrame {
        int32_t Index = -1;
        uint8_t Alpha = 0;
        int32_t Color = 0;
        TSurfaceStamp Picture;
        bool Cursor = false; // whether the plain cursor is drawn
        TPoint CursorAt;
        TSurfaceStamp CursorPicture;
        TSurfaceStamp Result;
        friend bool operator==(const TSplashFrame&, const TSplashFrame&) = default;
    };
    TSplashFrame LastSplashFrame;
    // The splash frame the memory surface would get now, its Result the surface as it is;
    // false when no frame of the splash can be kept.
    bool SplashFrameNow(bool WithCursor, TSplashFrame& Frame) const;

    // Resources, owned by the form.
    std::unique_ptr<TStringList> FileList;
    TFileListKey FileListKey; // FileList's paths by file name
    // The folder trees read so far (the data folder, the program folder), each read once.
    std::vector<std::unique_ptr<TFolderIndex>> FolderIndexes;
    std::unique_ptr<TZorSurfaceEngine> SurfaceEngine;
    std::unique_ptr<TZorFontEngine> FontEngine;
    std::unique_ptr<TZorInterfaceEngine> InterfaceEngine;

    // Where the window and the sound go: the SDL window and the default sound device
    // unless these are set before the resources are made.
    std::function<std::unique_ptr<IDisplay>()> DisplayFactory;
    std::function<std::unique_ptr<IAudio>()> AudioFactory;

    // Set once the first activation has started the second stage.
    bool StageTwoStarted = false;
    // Set once the loading part of the second stage has started; it runs once.
    bool LoadingStarted = false;

private:
    // Steps of the first stage: the program folder and the save folder (made when missing).
    void MakeSaveFolder();
    // Each source enters its routines in one function; RegisterRoutines calls them all.
    void RegisterRoutines();
    void RegisterStateRoutines(TZorHandlerTable& Table);
    void RegisterSplashRoutines(TZorHandlerTable& Table);
    void RegisterLevelRoutines(TZorHandlerTable& Table);
    void RegisterOptionsWindowRoutines(TZorHandlerTable& Table);
    void RegisterPlayersRoutines(TZorHandlerTable& Table);
    void RegisterNavigationRoutines(TZorHandlerTable& Table);
    void RegisterLanguageRoutines(TZorHandlerTable& Table);
    void RegisterNewsRoutines(TZorHandlerTable& Table);
    void RegisterHighScoresRoutines(TZorHandlerTable& Table);
    // High scores: one handler's body guarded under its name; the tab pages of the window.
    void Guarded(const char* Name, const std::function<void()>& Body);
    bool ControlVisible(const std::string& Name) const;
    void SetControlVisible(const std::string& Name, bool Visible);
    bool ControlChecked(const std::string& Name) const;
    // The view-local buttons: the cache freed and the local table shown.
    void ShowLocalHighScores();
    // The radio buttons of the periods.
    void PeriodChosen(const char* Name);
    // The title's "Submit" buttons: the comment window with the player's name.
    void OpenPlayerComments();
    // Profiles: makes a profile named Name (UTF-8) when none has that name, with the next
    // player id; false when the name is taken.
    bool AddPlayerProfile(const std::string& Name);
    // The grid's selected profile becomes the current player.
    void ChooseSelectedPlayer();
    // The option that numbers the players, counted up and saved.
    void CountPlayerId();
    // The grid of the players window, or null.
    TZorGrid* PlayersGridControl() const;
    // The trimmed text of an edit as UTF-8; empty when there is no such edit.
    std::string EditText(const std::string& Name) const;
    // Language: applies the language files of the current code; false when none matched.
    bool ApplyLanguageFiles(const std::string& Folder);
    // The code of the ticked radio button of the language window; empty when none is.
    std::string TickedLanguage() const;
    // The music playing now plays at MusicVolume.
    void GiveMusicItsVolume();
    // A link button's picture loaded from the program folder under its lower-case name;
    // the name, or empty when it was refused.
    std::string LoadLogoPicture(const std::string& FileName);
    void RegisterDialogRoutines(TZorHandlerTable& Table);
    void RegisterAdviceRoutines(TZorHandlerTable& Table);

    // The data folder: the program folder + "..\GameFolder\".
    std::string DataFolder() const;
    // True when DirectDraw is set up.
    bool DisplayReady() const;
    // The frame's fade and copy into the back buffer.
    void FadeAndCopy();
    void DrawDebugOverlay();
    // "Mouse" routing: whether input may reach the windows now.
    bool InputUnblocked() const;
    bool DemoChoiceOnTop() const;
    // The name of the top shown window, "" when none is shown.
    std::string TopWindowName() const;
    // Draws or updates the effect list when it exists.
    void DrawList(const std::string& Name);
    void UpdateList(const std::string& Name, int64_t Time);
    void FadeFromWhite();

    TZorHandlerTable HandlerTable;
    // Held from the single-instance test to the form's end.
    TInstanceLock InstanceLock;
    TInstanceLock::TResult LockResult = TInstanceLock::TResult::Taken;
};

// The one main form.
extern TZorGameEngine* ZorGameEngine;

// The state table: for each action a row of one routine (or none) per state.
extern std::vector<std::vector<TStateRoutine>> ArrayOfAdressMetods;

// Draws the loading screen with the bags of Percent around (X, Y) and shows it at once.
void LoadSceneTimerProc(int32_t Percent, int32_t X, int32_t Y);

// Game parameters, read from GameParams.xml.
extern std::string MusicInTitle;
extern int32_t PropabilityGarbage;
extern double PersTimeProcInUltimateMode;
extern int32_t DetalizationMode;

// Input of the frame.
extern TPoint MousePos;
extern uint8_t MouseButton;
extern TSender MouseDownSender;
extern TShiftState ShiftState;
extern int32_t WheelDelta;
extern uint16_t LastKey;
extern bool WinKeyPressed;
extern int64_t InputBlockTime;
extern std::string CursorPicture;
extern TPoint CursorShift;

// The settings holders.
extern TZorPropertyHolder* OptionsHolder;
extern TZorPropertyHolder* PlayersHolder;

// The music patterns and the loading bar's value.
extern std::vector<TMusicPattern> MusicPatterns;
extern int32_t LoadingPercent;
