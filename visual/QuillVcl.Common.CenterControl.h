#pragma once
// Keeping forms on the desktop and centring forms and controls. Arithmetic is
// overflow-checked: a result outside 32 bits raises ERangeError.
class TControl;
class TForm;

// Shrinks Ctrl to Width x Height and moves it inside the area 0,0..Width,Height.
void CorrectCtrlPosition(TControl* Ctrl, int Width, int Height);
// The same with the whole desktop (all monitors) as the area.
void CorrectFormPositionDesktop(TForm* Form);
// Centres Form in the work area of the main form's monitor (the primary
// monitor without a main form); a form larger than the area is not clamped.
void CenterFormOnMainFormMonitor(TForm* Form);
// Centres Ctrl in Parent's client area, never at negative coordinates.
void CenterChild(TControl* Ctrl, TControl* Parent);
