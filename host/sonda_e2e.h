#pragma once

// A test-only probe for the end-to-end scripts: off unless the environment variable
// TARVIX_E2E_SONDA names a local socket path (the e2e harness sets it). A script asks where the
// visible widget of a given object name sits on the screen, so it clicks what it means rather
// than a point of the layout. The probe reads nothing from outside beyond an object name.
// A target painted inside one widget (a shop's item, a painted close) is asked for as
// "<widget>#<area>": such a widget declares
//     Q_INVOKABLE QRect areaE2e(const QString& area) const;
// the named area's visible part in its own coordinates, empty when it has none. The probe calls
// it through the meta-object, so the widget needs nothing of the probe, and nothing calls it
// while the probe is off.
// It also takes the window's picture into the folder TARVIX_E2E_FOTOS names ("foto"), faster
// than a tool from outside, comparing grabs until the screen holds still.
// TARVIX_PRIMEIRO_QUADRO, a widget's object name, makes the run print when the first frame that
// painted inside that widget was done, then quit (the start-up bench).
void iniciarSondaE2e();
