namespace quillon::ui {}
