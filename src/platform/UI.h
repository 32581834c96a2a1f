#pragma once
// The UI toolkit's widgets that game code sets values on. (The drawing, layout and input side
// grows with the toolkit; labels and images already hold the values the game writes.)
#include <string>

#include "platform/Math.h"
#include "platform/Scene.h"

// A text label.
class Text : public Behaviour {
public:
    std::string text;
    Color color = Color::White();
    float fontSize = 32;   // [reference px, > 0]
    GS_FIELDS(Text, text, color, fontSize)
};

// An image; fill amount 0..1 crops it for bars and dials.
class Image : public Behaviour {
public:
    Color color = Color::White();
    float fillAmount = 1;   // [0, 1]
    GS_FIELDS(Image, color, fillAmount)
};
