#pragma once

// Creates the one QGuiApplication of the process, without a display; printing text on an
// image surface needs it for its fonts.
void ensure_gui_application();
