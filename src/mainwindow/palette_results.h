#pragma once

// A picture an effect or the colour balance writes into a format without an alpha channel ("16.8M",
// "256", "16" or "Mono") is brought to what that format holds at once (a palette format onto its
// colour table), as a stroke is, so that what the canvas shows is what the file will hold.

class TForm;

// Nothing for other kinds or windows that are no icon document.
void FitResultToFormatPalette(TForm* document);
