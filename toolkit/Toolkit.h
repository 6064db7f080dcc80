#pragma once
// Our widget toolkit over Win32. Include this one header.
//
// API overview
// ------------
// Names follow the usual Delphi ones; properties are getter/setter pairs
// (Caption() / SetCaption(...)), events are std::function fields (OnClick).
//
// Components (Classes.h): every component takes an owner that frees it; an
// owner keeps its components in creation order (ComponentList, FindComponent).
// Free with obj->Free() or FreeAndNil(ptr), never with delete: Free lets a
// form run its destroy event while the object is whole. Name, Tag, Loaded.
//
// Controls (Controls.h): Parent (SetParent), bounds (Left/Top/Width/Height,
// SetBounds, ClientWidth/ClientHeight, SetClientSize), Align (alTop, alBottom,
// alLeft, alRight, alClient) with Margins() and SetAlignWithMargins, Visible,
// Enabled, Caption/Text, Hint with ShowHint/ParentShowHint (native tooltips),
// Font() (Name, Height in pixels (negative: character height), Size in points,
// Style as a set: SetStyle({fsBold}), Color, Charset) with ParentFont, Color with ParentColor, PopupMenu, OnClick.
// Properties live in fields; the window is made when the parent's is (a form's
// when it is shown or its Handle() is asked for), so a form can be built and
// inspected before it is shown. Edge-aligned controls are laid out top, bottom,
// left, right, then client; on one edge in the order of their position.
// Containers: TForm, TPanel, TGroupBox. Controls: TButton (ModalResult,
// Default), TCheckBox (State cbUnchecked/cbChecked/cbGrayed, Checked,
// AllowGrayed; a change of state runs OnClick), TRadioButton, TEdit (Text,
// ReadOnly, OnChange), TMemo (a TCustomEdit like TEdit, but not a TEdit;
// Lines().Add/Clear/Count, ScrollBars, WordWrap,
// ReadOnly, ScrollToEnd), TLabel (AutoSize, Alignment, Layout, WordWrap),
// TImage (Picture().LoadFromFile/LoadFromResource, Center, Proportional,
// Stretch), TProgressBar (Min/Max/Position/Smooth), TStatusBar (SimplePanel,
// SimpleText; aligned to the bottom), TTimer (Interval, Enabled, OnTimer),
// TPopupMenu with TMenuItem (Caption, Checked, OnClick, Action; Items()->Add(item)),
// TTrackBar (Min/Max/Position, Orientation, TickStyle, Frequency, OnChange),
// TScrollBar (Kind, Min/Max/Position/PageSize, SmallChange/LargeChange,
// OnChange), TMainMenu (Form.SetMenu), TComboBox (Items, ItemIndex, Style),
// TListBox (MultiSelect, Selected, Items().Objects), TLabeledEdit (SubLabel), TRadioGroup (Items, ItemIndex, Columns),
// TShape (Brush, Pen, Shape), TSplitter, TFrame, TPageControl with TTabSheet
// (ActivePageIndex), THotKey (HotKey), TSpinEdit (Value, MinValue, MaxValue),
// TNumberBox (Value, Mode), TToggleSwitch (State), TUpDown, TImageList,
// TButtonedEdit (RightButton with pictures of Images), TFileListBox,
// TDirectoryListBox and TFilterComboBox (FileCtrl.h), TAction and TActionList
// (ActnList.h), and the common dialogs TOpenDialog, TSaveDialog, TColorDialog,
// TFontDialog (Dialogs.h). References between components of different owners
// use FreeNotification. TStringGrid (drawn by itself: RowCount/ColCount,
// FixedRows, ColWidths, DefaultRowHeight, Row, Options goRowSelect/goColSizing,
// BeginUpdate/EndUpdate, GridLineWidth, Cells, OnDrawCell with Canvas()).
// OnResize after every change of size; DoubleBuffered for self-drawn controls.
// Published.h: which texts (Caption, Hint, TextHint) each class publishes, for
// translation. TEdit's TextHint is its cue banner; TForm::SetSystemMenu adds items
// to the window's system menu.
// TCanvas (Graphics.h): FillRect, TextRect, TextWidth, FontOverhang.
// Clipboard (Clipbrd.h): Clipboard().AsText/SetAsText, EClipboardError.
//
//   class TMyForm : public TForm {
//   public:
//       explicit TMyForm(TComponent* AOwner) : TForm(AOwner) {
//           SetName(L"MyForm"); SetCaption(L"Hello"); SetClientSize(400, 300);
//           btnOk = new TButton(this);          // owned by the form
//           btnOk->SetName(L"btnOk");
//           btnOk->SetParent(this);             // shown on the form
//           btnOk->SetCaption(L"OK");
//           btnOk->SetAlign(alBottom);
//           btnOk->OnClick = [this](TObject*) { Close(); };
//       }
//       TButton* btnOk;
//   };
//
// Forms (Forms.h): BorderStyle, BorderIcons, Position (poDesigned, ...),
// WindowState, AlphaBlend/AlphaBlendValue, ScreenSnap/SnapBuffer, AcceptFiles,
// Show, Hide, ShowModal/ModalResult, Close (CloseQuery, then DoClose with a
// TCloseAction; the virtuals CloseQuery, DoClose, DoDestroy, Loaded can be
// overridden), Release, OnCreate/OnShow/OnClose/OnCloseQuery/OnDestroy.
// Messages: override WndProc(TMessage&) and call the inherited one for the rest.
// Build forms with Application->CreateForm(ref) (the first becomes the main
// form) or NewForm<T>(owner); both call AfterConstruction (Loaded, OnCreate).
//
// Application (global `Application`): Initialize() first on the interface
// thread; Title, MainForm, MainFormOnTaskbar, ShowMainForm, Run, Terminate,
// ProcessMessages, HandleMessage(timeout), ShowHint, HintColor, HintPause,
// HintShortPause, HintHidePause, DefaultFont, Minimize, Restore, BringToFront,
// MessageBox, ExeName, Queue/Synchronize (work from other threads onto the
// interface thread), OnException.
// Screen (global `Screen`): Forms in creation order, Width/Height,
// Desktop*, WorkAreaRect, Monitors() (BoundsRect, WorkareaRect, Primary),
// MonitorFromWindow/MonitorFromRect. TForm::Monitor().
// Style manager (Themes.h): TStyleManager::TrySetStyle(L"Amakrits"),
// ActiveStyleName, GetSystemColor(clWindow) (dark or bright: IsDarkColor).
// ToolkitHandleCount() and TComponent::LiveCount() count what is alive.
#include "toolkit/ActnList.h"
#include "toolkit/ButtonedEdit.h"
#include "toolkit/Classes.h"
#include "toolkit/Clipbrd.h"
#include "toolkit/ComCtrls.h"
#include "toolkit/Controls.h"
#include "toolkit/Dialogs.h"
#include "toolkit/ExtCtrls.h"
#include "toolkit/FileCtrl.h"
#include "toolkit/Forms.h"
#include "toolkit/Graphics.h"
#include "toolkit/Grids.h"
#include "toolkit/ImgList.h"
#include "toolkit/Menus.h"
#include "toolkit/NumberBox.h"
#include "toolkit/Published.h"
#include "toolkit/Spin.h"
#include "toolkit/StdCtrls.h"
#include "toolkit/Themes.h"
#include "toolkit/Types.h"
#include "toolkit/WinXCtrls.h"
