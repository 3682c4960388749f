// NumberText — how the panels write and read numbers: the knob companions'
// four-significant-digit text, the status bar's two-decimal texts, and the
// reading of a typed number, all with the user's decimal separator.
#pragma once

#include <QString>

#include <string>

// The decimal separator of the user's locale (the C library's current
// numeric locale, which Qt takes from the environment at start-up).
char DecimalSeparator();

// The "%.4g" text: four significant digits, no trailing zeros in the
// fraction, plain notation for magnitudes from 1E-4 up to below 1E4 and
// otherwise d.dddE[-]x with no '+' and no leading zeros in the exponent.
// Infinities and not-a-number are written "inf", "-inf" and "nan".
std::string FormatG4(double value, char separator);

// Fixed-point with exactly two decimals, right-aligned with blanks in at
// least `minWidth` characters; infinities and not-a-number are written
// "inf", "-inf" and "nan".
std::string FormatFixed2(double value, char separator, int minWidth = 0);

// Reads a decimal number: optional leading blanks, an optional sign, digits
// with at most one separator (and digits on at least one side of it), an
// optional exponent (E or e, optional sign, digits), optional trailing
// blanks. Returns false, leaving `out` alone, for anything else and for a
// number beyond the range of long double.
bool ParseNumber(const std::string& text, char separator, long double& out);
bool ParseNumber(const QString& text, char separator, long double& out);
