// Layouts and key rendering: keyboard buffers, key cell drawing, legends,
// press highlight, background merge and layout selection.
#pragma once

#include "KeyMap.h"
#include "Uefi.h"
#include "OnScreenKeyboard.h"
#include "PlatformServices.h"
#include "core/ModuleGlobals.h"
#include "render/KeyDrawing.h"

struct ON_SCREEN_KEYBOARD_PRIVATE;

// Keyboard buffers and key cell size.
VOID AllocateKeyboardBuffers(ON_SCREEN_KEYBOARD_PRIVATE *Private, UINTN CellWidth, UINTN CellHeight);
VOID FreeLayoutBuffers(ON_SCREEN_KEYBOARD_PRIVATE *Private);
VOID FreeKeyboardBuffers(ON_SCREEN_KEYBOARD_PRIVATE *Private);
VOID QueryKeyCellSize(ON_SCREEN_KEYBOARD_PRIVATE *Private);

// Key cell drawing.
VOID DrawKeyCap(ON_SCREEN_KEYBOARD_PRIVATE *Private, const KEY_CAP_IMAGE *Picture, UINTN X, UINTN Y, UINTN KeyIndex,
                BOOLEAN Pressed);
VOID DrawKeyCapAtNotify(ON_SCREEN_KEYBOARD_PRIVATE *Private, const KEY_CAP_IMAGE *Picture, UINTN X, UINTN Y,
                        UINTN KeyIndex, BOOLEAN Pressed);
VOID PaintKeyFrame(EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Buffer, UINTN Width, UINTN Height,
                   const EFI_GRAPHICS_OUTPUT_BLT_PIXEL &Face);
VOID UpdateKeyboardImage(ON_SCREEN_KEYBOARD_PRIVATE *Private, UINTN X, UINTN Y, UINTN Width, UINTN Height,
                         EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Block);
EFI_GRAPHICS_OUTPUT_BLT_PIXEL *KeyboardImageBlock(ON_SCREEN_KEYBOARD_PRIVATE *Private, UINTN X, UINTN Y, UINTN Width,
                                                  UINTN Height);

// Key legends.
BOOLEAN ComposeKeyLegend(ON_SCREEN_KEYBOARD_PRIVATE *Private, UINT8 KeyIndex, UINTN X, UINTN Y);

// Press highlight.
VOID SetKeyHighlight(ON_SCREEN_KEYBOARD_PRIVATE *Private, UINTN X, UINTN Y, UINTN Width, UINTN Height, BOOLEAN On);

// Background merge.
BOOLEAN MergeSavedBackground(ON_SCREEN_KEYBOARD_PRIVATE *Private, UINTN ByteCount);

// Layout selection.
EFI_STATUS EFIAPI SetLayout(ON_SCREEN_KEYBOARD_PROTOCOL *This, UINTN Layout);
