// Anchors the shared precompiled Qt header.
