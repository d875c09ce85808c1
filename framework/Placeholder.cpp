namespace brv { int framework_placeholder; }
