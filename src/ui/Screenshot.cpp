/*
 * Takes what a window currently shows on screen as 32-bit pixels and writes them as a .bmp file.
 * CaptureWindow copies the window's device context into a DIB section selected into a memory DC,
 * then sets every alpha byte. SavePicture writes the file header, the info header and the pixels.
 * SaveWindowScreenshot runs pending paints first, then chains capture and save.
 */
#include <windows.h>

#include "Screenshot.h"

#include "AnsiText.h"

namespace ui {

// A failed or zero-sized rectangle returns the empty picture, which SavePicture then refuses.
WindowPicture CaptureWindow(HWND window) {
    WindowPicture picture;
    RECT rect;
    if (!GetWindowRect(window, &rect) || rect.right <= rect.left || rect.bottom <= rect.top)
        return picture;
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;

    BITMAPINFOHEADER info{};
    info.biSize = sizeof(info);
    info.biWidth = width;
    info.biHeight = height; // bottom-up, as a .bmp file stores its rows
    info.biPlanes = 1;
    info.biBitCount = 32;
    info.biCompression = BI_RGB;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                                      &bits, nullptr, 0);
    if (bitmap) {
        HGDIOBJ previous = SelectObject(memory, bitmap);
        // What is on the screen: Wine's PrintWindow leaves out the child windows.
        HDC source = GetWindowDC(window);
        BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
        ReleaseDC(window, source);
        // GDI may batch the BitBlt, so it is flushed before the DIB's memory is read.
        GdiFlush();
        const auto* pixel = static_cast<const uint32_t*>(bits);
        // The size_t cast keeps width times height out of int overflow; 1920 by 1080 gives 2073600
        // pixels.
        picture.pixels.assign(pixel, pixel + static_cast<size_t>(width) * height);
        // GDI leaves the fourth byte 0, which viewers take for fully transparent.
        for (uint32_t& p : picture.pixels)
            p |= 0xFF000000u;
        picture.width = width;
        picture.height = height;
        // The old object goes back before the bitmap is deleted, since a bitmap still selected
        // into a DC cannot be deleted.
        SelectObject(memory, previous);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return picture;
}

bool SavePicture(const WindowPicture& picture, const std::string& path) {
    if (picture.pixels.empty())
        return false;
    BITMAPINFOHEADER info{};
    info.biSize = sizeof(info);
    info.biWidth = picture.width;
    info.biHeight = picture.height;
    info.biPlanes = 1;
    info.biBitCount = 32;
    info.biCompression = BI_RGB;
    // 4 bytes per pixel, with no row padding because 32-bit rows are always 4-byte aligned.
    const DWORD pixelBytes = static_cast<DWORD>(picture.pixels.size() * 4);
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42; // "BM"
    // The pixels start after the 14-byte file header and the 40-byte info header, at byte 54.
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = file.bfOffBits + pixelBytes;
    HANDLE out = CreateFileW(Utf8ToWide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE)
        return false;
    auto write = [out](const void* data, DWORD size) {
        DWORD written = 0;
        return WriteFile(out, data, size, &written, nullptr) && written == size;
    };
    // The writes stop at the first failure, but the handle is still closed.
    const bool saved = write(&file, sizeof(file)) && write(&info, sizeof(info)) &&
                       write(picture.pixels.data(), pixelBytes);
    CloseHandle(out);
    return saved;
}

bool SaveWindowScreenshot(HWND window, const std::string& path) {
    // RDW_UPDATENOW paints invalid regions, children included, before the capture reads them.
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    return SavePicture(CaptureWindow(window), path);
}

} // namespace ui
