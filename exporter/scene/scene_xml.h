#pragma once
// Attribute values of the scene file and its saving. Numbers are written as the engine's string
// converter writes them: integers plain, reals with six significant digits (0.5, 10, 5000, 0.001).

#include <string>

#include <OGRE/OgreQuaternion.h>
#include <OGRE/OgreVector.h>

class TiXmlDocument;
class TiXmlElement;

// `value` as text with six significant digits, as the engine's StringConverter writes it.
std::string realText(float value);
// Throws std::domain_error naming the element and attribute when `value` is not finite.
void setReal(TiXmlElement& e, const char* name, float value);
void setInteger(TiXmlElement& e, const char* name, int value);
void setYesNo(TiXmlElement& e, const char* name, bool value);
void setTrueFalse(TiXmlElement& e, const char* name, bool value);
// A new last child of `parent` named `name`; owned by the document.
TiXmlElement& appendElement(TiXmlElement& parent, const char* name);
// A child "x", "y", "z" element such as "position" or "scale".
void appendVector(TiXmlElement& parent, const char* name, const Ogre::Vector3& v);

// Replaces, in every attribute value and text of `document`, the control characters XML 1.0
// cannot carry at all (all below 0x20 but tab, line feed and carriage return) with "%" and two
// hex digits, as material names write what a script cannot carry.
void replaceXmlControlCharacters(TiXmlDocument& document);

// Prints the document to the file `path`, created or truncated. Throws std::runtime_error
// naming `path` when the file cannot be opened or is not written whole.
void printDocument(const TiXmlDocument& document, const std::string& path);
