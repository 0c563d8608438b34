#pragma once

#include <QWidget>

class QComboBox;
class QTableWidget;

namespace sonvirelle {

class ControllerInput;

// The controller keyboard on one page: which MIDI input it is, and every mapping with its
// controller (channel, CC or NRPN), its mode and what it turns or does; a mode is changed in
// place, Remove (or Delete) takes the selected mappings away, and "Learn" maps the next button
// or foot switch pressed to an action.
class ControllerMappingsWindow : public QWidget {
    Q_OBJECT
public:
    enum Column { ColumnController, ColumnMode, ColumnTarget, ColumnCount };

    ControllerMappingsWindow(ControllerInput& input, QWidget* parent = nullptr);

    // Shows the devices and mappings as they are now.
    void Refresh();
    void RemoveSelected();

    QTableWidget& List() { return *Table; }
    QComboBox& DeviceChooser() { return *Devices; }
    QComboBox& ActionChooser() { return *Actions; }
    void LearnAction();

private:
    void BuildControls(QWidget& panel);
    void RefreshDevices();
    void RefreshMappings();

    ControllerInput& Input;
    QComboBox* Devices = nullptr;
    QTableWidget* Table = nullptr;
    QComboBox* Actions = nullptr;
};

} // namespace sonvirelle
