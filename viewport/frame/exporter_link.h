#pragma once
// Finding the exporter's interface "Tallow" at run time. It is looked up anew at each use (the
// exporter library may come and go); null when the exporter is not loaded, and every step that
// needs it is then skipped without a message.

class ITallow;

// Through the class directory (the exporter's class, then its interface), else as a core
// interface.
ITallow* findExporter();
// As a core interface only (how the notification handlers find it).
ITallow* findExporterCore();
