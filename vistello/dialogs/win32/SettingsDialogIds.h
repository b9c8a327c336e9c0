// Control ids of the options dialog and the about box (also used by the
// end-to-end driver that finds and works the controls).
#pragma once

namespace vistello {

inline constexpr const char* kSettingsClass = "TfrmSettings";
inline constexpr const char* kSettingsCaption = "Options for Vistello";
inline constexpr const char* kAboutClass = "TfrmAbout";
inline constexpr const char* kAboutCaption = "About Vistello";
inline constexpr const char* kAddDirectoryCaption = "Add Directory";
inline constexpr const char* kAddDirectoryTitle = "Select a directory to add:";
// The help on "Include subfolders" and the directory list.
inline constexpr const char* kIncludeSubfoldersHelp =
    "With \"Include subfolders\", every checked folder is searched with all the folders inside it. "
    "A folder of the list that lies inside a checked one and is itself unchecked is left out, "
    "with everything under it.";

enum SettingsControlId : int {
    idOK = 1,             // IDOK
    idCancel = 2,         // IDCANCEL
    idTabSettings = 100,  // drawn by the form itself
    idLstDirectories,
    idBtnAdd,
    idBtnRemove,
    idSpnMaxWidth,
    idSpnMaxWidthUpDown,
    idSpnMaxHeight,
    idSpnMaxHeightUpDown,
    idChkStretchToMax,
    idRadBouncing,
    idRadCentered,
    idRadCollage,
    idRadParading,
    idRadRandomPositions,
    idRadAscending,
    idRadDescending,
    idRadRandom,
    idRadNone,
    idRadFileName,
    idRadFullPath,
    idCboCaptionPlacement,
    idBtnFont,
    idSpnTime,
    idSpnTimeUpDown,
    idPnlBackgroundColor,
    idBtnAbout,
    idGrpDirectories,
    idGrpSize,
    idGrpStyle,
    idGrpOrder,
    idGrpCaption,
    idGrpTime,
    idGrpBackgroundColor,
    idLblMaxWidth,
    idLblMaxHeight,
    idLblCaptionPlacement,
    idChkIncludeSubfolders,
    idChkAllPictureTypes,
    idChkEveryMonitor,
    // Added after the ids above, which the end-to-end tests know by number.
    idRadPanAndZoom,  // the style group's sixth button, after idRadRandomPositions in tab order
    idChkNeverRepeat,
    idChkKeysControlShow,
    idChkCaptionDate,  // the caption parts, in TCaptionDetail order
    idChkCaptionPlace,
    idChkCaptionTitle,
    idChkCaptionFolder,
    idLblMinimumRating,
    idCboMinimumRating,
    idLblMinimumRatingStars,
};

enum AboutControlId : int {
    idAboutOK = 1,
    idImgVistello = 200,
    idLblVis,
    idLblTello,
    idLbl30,
    idLblMaker,
    idLblEMail,
    idLblEMailLink,
    idLblWebPage,
    idLblWebPageLink,
};

}  // namespace vistello
