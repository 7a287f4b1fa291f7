#pragma once
// The engine UI types the view's records hold. Forward-declared so the records stay light; the
// view's sources include the UI layer itself.
namespace oxu::engine {
class GameObject;
class Transform;
class RectTransform;
class Canvas;
class CanvasGroup;
class Image;
class Text;
class Font;
class Sprite;
class Texture2D;
class RectMask2D;
}  // namespace oxu::engine
