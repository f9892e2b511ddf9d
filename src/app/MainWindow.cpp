/*
 * Creates the MIDI link over the owned ports with this window as its owner, and destroys the link
 * before the ports.
 */
#include "app/MainWindow.h"

MainWindow::MainWindow (std::unique_ptr<MidiPorts> p) : ports (std::move (p))
{
    midiInOut = std::make_unique<MidiInOut> (*ports);
    midiInOut->owner = this;
    setSize (1080, 800);
}

MainWindow::~MainWindow()
{
    midiInOut.reset();
    ports.reset();
}

void MainWindow::showDisconnected() {}
void MainWindow::onPianoIdentified() {}
