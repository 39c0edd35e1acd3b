/*
 * Tells whether a window on the screen differs from the same window repainted from scratch. It
 * captures the window as shown, forces a full redraw of it, its frame and its children, and
 * captures it again. It then compares the two pictures pixel by pixel, returning a count and
 * bounding box and saving both pictures when they differ.
 */
#include "ScreenDamage.h"

#include "DoEvents.h"
#include "Screenshot.h"

#include <windows.h>

#include <algorithm>

std::string ScreenDamage(HWND window, const std::string& name) {
    // Pending messages are handled first, so paints already queued are not counted as damage.
    ui::DoEvents();
    const ui::WindowPicture shown = ui::CaptureWindow(window);
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    const ui::WindowPicture redrawn = ui::CaptureWindow(window);
    // A non-empty text here makes callers that expect "" fail when a capture failed or the size
    // changed between the two pictures.
    if (shown.pixels.empty() || shown.width != redrawn.width || shown.height != redrawn.height)
        return "no picture of the same size";
    // The bounds start past every pixel and at -1, so the first differing pixel sets all four.
    int differing = 0, left = shown.width, top = shown.height, right = -1, bottom = -1;
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x) {
            const size_t i = static_cast<size_t>(y) * shown.width + x;
            if (shown.pixels[i] == redrawn.pixels[i])
                continue;
            ++differing;
            // Picture rows are stored bottom-up, so flipping y gives window rows; with a height of
            // 100, y = 0 is row 99.
            const int row = shown.height - 1 - y; // the lowest row comes first
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, row);
            bottom = std::max(bottom, row);
        }
    if (differing == 0)
        return "";
    CreateDirectoryW(L"C:\\screenshots", nullptr);
    ui::SavePicture(shown, "C:\\screenshots\\damaged-" + name + ".bmp");
    ui::SavePicture(redrawn, "C:\\screenshots\\redrawn-" + name + ".bmp");
    return std::to_string(differing) + " pixels from (" + std::to_string(left) + ", " +
           std::to_string(top) + ") to (" + std::to_string(right) + ", " + std::to_string(bottom) +
           ")";
}
